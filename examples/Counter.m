classdef Counter < handle
    % A counter that counts up from a start value.
    properties (SetAccess = private)
        Count (1,1) double = 0
    end
    methods
        function obj = Counter(start)
            if nargin > 0
                obj.Count = start;
            end
        end
        function increment(obj)
            obj.Count = obj.Count + 1;
        end
    end
end
