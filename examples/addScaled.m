function y = addScaled(a, b, scale)
%ADDSCALED Adds b, scaled, to a.
arguments
    a double
    b double
    scale (1,1) double {mustBePositive} = 1
end
y = a + scale .* b;
end
