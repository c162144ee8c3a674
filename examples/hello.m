% hello.m: a small script.
greeting = 'Hello';
name = "world";
msg = [greeting, ', ', char(name), '!'];
disp(msg)
for k = 1:3
    fprintf('%d squared is %d\n', k, k^2);
end
