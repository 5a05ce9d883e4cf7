% split_class_quick_enhanced_ext, called as a user would.
f = @split_class_quick_enhanced_ext;

% Two rows, two categories: each row is predicted from the other alone
% (loss 1 each); the full-sample cut is perfect.
[loss, labels, lc, rc, yl, yr, li, ri, gcv] = f([1; -1], [2; 1], int32(0));
assert(loss == 1 && isequal(labels, [-1; 1]) && isequal(lc, 1) && isequal(rc, 2));
assert(isequal(yl, -1) && isequal(yr, 1) && isequal(li, [1; 0]) && isequal(ri, [0; 1]));
assert(isequal(gcv, [1; 1]));
outs = {loss, labels, lc, rc, yl, yr, li, ri, gcv};
assert(all(cellfun(@(v) strcmp(class(v), 'double'), outs)), 'every output is double');

% Categories 5 [-1 -1 -1 -1 +1], 2 [-1 -1 -1 +1], 9 [+1 +1 +1], min_length 4:
% only the first cut is admissible. Holding out a -1 of category 5 gives it
% category 2's mean; the re-sort puts the smaller value first, so category 5
% is cut off to the right beside category 9 and mispredicted (+1).
y = [-1; 1; -1; -1; 1; -1; 1; -1; -1; -1; 1; 1];
x = [5; 5; 2; 5; 9; 2; 2; 5; 2; 5; 9; 9];
[loss, labels, lc, rc, yl, yr, li, ri, gcv] = f(y, x, int32(4));
% GCV in visit order: category 5 (-1 x4, +1), 2 (-1 x3, +1), 9 (+1 x3).
assert(isequal(gcv, [1; 1; 1; 1; 1; 1; 1; 1; 1; 0; 0; 0]) && loss == 9 / 12);
assert(isequal(labels, [-1; 1]) && isequal(lc, 5) && isequal(rc, [2; 9]), 'categories in block-mean order');
% Outputs 5 to 8 follow the rows sorted by (x, y): x = 2 2 2 2 5 5 5 5 5 9 9 9.
assert(isequal(li, [0; 0; 0; 0; 1; 1; 1; 1; 1; 0; 0; 0]) && isequal(ri, 1 - li));
assert(isequal(yl, [-1; -1; -1; -1; 1]) && isequal(yr, [-1; -1; -1; 1; 1; 1; 1]));
assert(isequal(size(yl), [5 1]));

% Categories 1 [-1 -1], 2 [-1 +1], 3 [+1 +1]: the cuts after category 1 and
% after category 2 have exactly equal gains; the first is returned.
[loss, labels, lc, rc, ~, ~, li, ~, gcv] = f([1; -1; -1; 1; -1; 1], [3; 1; 2; 2; 1; 3], int32(1));
assert(isequal(lc, 1) && isequal(rc, [2; 3]) && isequal(labels, [-1; 1]), 'equal gains: smallest cut');
assert(isequal(li, [1; 1; 0; 0; 0; 0]) && isequal(gcv, [0; 0; 1; 1; 0; 0]) && loss == 2 / 6);

% 25 labels +1 among 49: mean(y) * 49 falls short of 1, so the one-row rule
% predicts the lone +1 of category 1 as -1.
y = [1; repmat([-1; 1], 24, 1)];
x = [1; repmat([2; 3], 24, 1)];
[loss, labels, lc, rc, ~, ~, ~, ~, gcv] = f(y, x, int32(1));
assert(isequal(gcv, [zeros(24, 1); 1; zeros(24, 1)]) && loss == 1 / 49);
assert(isequal(lc, 2) && isequal(rc, [1; 3]));

% Nodes that are not split: every output a single Inf.
cases = {
  % y                   x                     min_length
  [-1; 1; 1],           [4; 4; 4],            int32(0)           % one category
  [-1; 1; 1],           [1; 2; 3],            int32(2)           % n = min_length + 1
  [-1; 1; 1; -1],       [1; 2; 3; 4],         intmax('int32')    % the sum saturates
  [1; 1; 1; 1],         [1; 1; 2; 2],         int32(1)           % one class
  [-1; -1; 1; 1; 1],    [1; 1; 2; 2; NaN],    int32(1)           % a NaN category
  [-1; -1; 1; 1],       [1; 2; 2; 2],         int32(2)           % no admissible cut
  zeros(0, 1),          zeros(0, 1),          int32(1)           % empty node
};
for k = 1:rows(cases)
  [y, x, ml] = cases{k, :};
  check_no_split(f, y, x, ml, 9, sprintf('no-split case %d', k));
end

% The inputs are sorted into copies: the caller's variables, and a variable
% sharing their data, are unchanged.
y = [1; -1; -1; 1; -1; 1; -1; -1];
x = [1; 2; 1; 1; 2; 1; 2; 2];
y_shared = y;
x_shared = x;
[loss, ~, lc] = f(y, x, int32(1));
assert(loss == 1 / 8 && isequal(lc, 2));
assert(isequal(y, [1; -1; -1; 1; -1; 1; -1; -1]) && isequal(x, [1; 2; 1; 1; 2; 1; 2; 2]));
assert(isequal(y_shared, y) && isequal(x_shared, x));

% One output wanted.
assert(f([1; -1], [2; 1], int32(0)) == 1);

% Bad calls.
expect_error(@() f([1; -1; 1], [1; 2], int32(1)), 'splitmex:lengthMismatch');
expect_error(@() f([1; -1], [1; 2], 1), 'splitmex:inputClass');
expect_error(@() f([1; -1], [1; 2]), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() f([1; -1], [2; 1], int32(0)), 'EMLRT:runTime:TooManyOutputArguments', 10);
