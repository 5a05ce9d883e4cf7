% split_class_quick_enhanced_mse_ext, called as a user would.
f = @split_class_quick_enhanced_mse_ext;

% Two rows: the -1 row is predicted with share 1, the +1 row with share 0.
[loss, labels, lc, rc, yl, yr, li, ri, gcv] = f([1; -1], [2; 1], 0);
assert(loss == 1 && isequal(gcv, [1; 1]) && isequal(labels, [-1; 1]));
assert(isequal(lc, 1) && isequal(rc, 2) && isequal(yl, -1) && isequal(yr, 1));
assert(isequal(li, [1; 0]) && isequal(ri, [0; 1]));

% Category 1 [-1 +1 +1 +1] beside four -1 of category 2 (min_length 1), input
% unsorted. Held out: a -1 of category 2 leaves a pure -1 side (share 0), the
% -1 of category 1 a pure +1 side (share 1), a +1 of category 1 the side
% [-1 +1 +1] (share 2/3), reused by the two rows after it.
y = [1; -1; -1; 1; -1; 1; -1; -1];
x = [1; 2; 1; 1; 2; 1; 2; 2];
[loss, labels, lc, rc, yl, yr, li, ri, gcv] = f(y, x, 1);
e = (1 - 2 / 3) ^ 2;
assert(isequal(gcv, [0; 0; 0; 0; 1; e; e; e]));
assert(loss == (e + (e + (e + 1))) / 8);
assert(isequal(labels, [-1; 1]), 'side values are labels, not shares');
assert(isequal(lc, 2) && isequal(rc, 1));
assert(isequal(li, [0; 0; 0; 0; 1; 1; 1; 1]) && isequal(ri, 1 - li));
assert(isequal(yl, [-1; -1; -1; -1]) && isequal(yr, [-1; 1; 1; 1]));
assert(all(cellfun(@(v) strcmp(class(v), 'double'), {loss, labels, lc, rc, yl, yr, li, ri, gcv})));

% min_length is a double compared without rounding: one row of category 1
% beside three of category 2 splits only while min_length <= 1.
y = [-1; 1; 1; 1];
x = [1; 2; 2; 2];
cases = {1, true; 1.5, false; 0.5, true; -Inf, true; NaN, false; Inf, false};
for k = 1:rows(cases)
  [ml, split] = cases{k, :};
  [loss, ~, lc] = f(y, x, ml);
  assert((loss ~= Inf) == split, sprintf('min_length %g', ml));
  if split
    assert(isequal(lc, 1), sprintf('min_length %g', ml));
  end
end

% Not split: every output a single Inf.
cases = {
  [1; 1; 1; 1],         [1; 1; 2; 2],         1      % one class: every loss 0, no positive gain
  [-1; 1; 1],           [4; 4; 4],            0      % one category
  [-1; 1; 1],           [1; 2; 3],            2      % n = min_length + 1
  [-1; -1; 1; 1; 1],    [1; 1; 2; 2; NaN],    1      % a NaN category
};
for k = 1:rows(cases)
  [y, x, ml] = cases{k, :};
  check_no_split(f, y, x, ml, 9, sprintf('no-split case %d', k));
end

% The caller's variables and a shared copy are unchanged.
y = [1; -1; -1; 1; -1; 1; -1; -1];
x = [1; 2; 1; 1; 2; 1; 2; 2];
y_shared = y;
x_shared = x;
f(y, x, 1);
assert(isequal(y, [1; -1; -1; 1; -1; 1; -1; -1]) && isequal(x, [1; 2; 1; 1; 2; 1; 2; 2]));
assert(isequal(y_shared, y) && isequal(x_shared, x));

% Bad calls.
expect_error(@() f([1; -1], [1; 2; 3], 1), 'splitmex:lengthMismatch');
expect_error(@() f([1; -1], [1; 2], int32(1)), 'splitmex:inputClass');
