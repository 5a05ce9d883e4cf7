% split_cart_enhanced_ext, split_class_cart_enhanced_ext and
% split_class_compete_ext called as a user would: worked cases with values
% derived by hand in the same arithmetic, the no-split result, protection of
% the inputs, and the errors.

% Variance: x = [2;1;2;3], y = [4;1;6;10]. Cut 2 (left {1,2}) wins with
% (var([1;4;6],1)*3 + 0*1)/4, two-pass, which is one ulp above 19/6.
[crit, sv, lc, rc, yl, yr, li, ri] = split_cart_enhanced_ext([4; 1; 6; 10], [2; 1; 2; 3], 1);
m = ((1 + 4) + 6) / 3;
v = (((1 - m) * (1 - m) + (4 - m) * (4 - m)) + (6 - m) * (6 - m)) / 3;
assert(crit == (v * 3 + 0 * 1) / 4 && crit ~= 19 / 6, sprintf('variance crit %.17g', crit));
assert(isequal(sv, [m; 10]) && isequal(lc, [1; 2]) && isequal(rc, 3));
assert(isequal(yl, [1; 4; 6]) && isequal(size(yl), [3 1]) && isequal(yr, 10));
assert(isequal(li, [1; 1; 1; 0]) && isequal(ri, [0; 0; 0; 1]));
assert(all(cellfun(@(a) strcmp(class(a), 'double'), {crit, sv, lc, rc, yl, yr, li, ri})));

% Variance with NaN predictor values: each a category without rows, last in
% the order; their rows count in the divisor and go right.
[crit, sv, lc, rc, yl, yr, li, ri] = split_cart_enhanced_ext([7; 1; 3; 8], [NaN; 1; 2; NaN], 1);
assert(crit == 0 && isequal(sv, [1; 3]) && isequal(lc, 1));
assert(numel(rc) == 3 && rc(1) == 2 && all(isnan(rc(2:3))));
assert(isequal(yl, 1) && isequal(yr, [3; 7; 8]) && isequal(li, [1; 0; 0; 0]) && isequal(ri, [0; 1; 1; 1]));

% Variance with a NaN response and a NaN predictor value. Categories 1 {5},
% 2 {NaN} (mean NaN, one row), 3 {1, 3} (mean 2), NaN (no row): the order
% is 3, 1, then the NaN means by count, 2 before the NaN category. Cut 1:
% (var([1;3],1)*2 + var([5],1)*2)/5 = 0.4, the NaN response dropped from the
% right side values but counted in nR and the NaN x row in the divisor; cut
% 2 scores (var([1;3;5],1)*3 + 0*1)/5 = 1.6; cut 3 leaves nR = 0.
[crit, sv, lc, rc, yl, yr, li, ri] = split_cart_enhanced_ext([5; NaN; 7; 1; 3], [1; 2; NaN; 3; 3], 1);
assert(crit == 0.4 && isequal(sv, [2; 5]) && isequal(lc, 3), sprintf('NaN response crit %.17g', crit));
assert(numel(rc) == 3 && isequal(rc(1:2), [1; 2]) && isnan(rc(3)));
assert(isequal(yl, [1; 3]) && isequaln(yr, [5; NaN; 7]));
assert(isequal(li, [0; 0; 1; 1; 0]) && isequal(ri, [1; 1; 0; 0; 1]));

% Entropy: both category means 0, so category 2 (more rows) comes first;
% the gain is (1 - (4/6)*1) - (2/6)*1 = 2^-54 > 0 and output 1 = 1 - 2^-54.
[crit, sv, lc, rc, yl, yr, li, ri] = split_class_cart_enhanced_ext([-1; 1; -1; 1; -1; 1], [1; 1; 2; 2; 2; 2], 1);
gain = (1 - (4 / 6) * 1) - (2 / 6) * 1;
assert(gain == 2 ^ -54 && crit == 1 - gain && crit == 1);
assert(isequal(sv, [-1; 1]) && isequal(lc, 2) && isequal(rc, 1));
assert(isequal(li, [0; 0; 1; 1; 1; 1]) && isequal(ri, [1; 1; 0; 0; 0; 0]));
assert(isequal(yl, [-1; -1; 1; 1]) && isequal(yr, [-1; 1]));

% Entropy: cuts 1 and 2 of the order 3, 1, 2 have exactly equal gains; the
% first is returned. Gini on the same node: equal criteria too, cut 1.
y = [1; -1; 1; 1; -1; -1];
x = [1; 1; 2; 2; 3; 3];
[crit, sv, lc, rc] = split_class_cart_enhanced_ext(y, x, 1);
% The right side's share of class -1 is 1/4: log2 from mantissa and
% exponent gives -2 for 1/4 and log(0.75)/0.6931471805599453 + 0 for 3/4.
[f, e] = log2(0.75);
h = (-0.25 * -2) - 0.75 * (log(f) / 0.6931471805599453 + e);
gain = (1 - (2 / 6) * 0) - (4 / 6) * h;
assert(crit == 1 - gain, sprintf('entropy crit %.17g', crit));
assert(isequal(sv, [-1; 1]) && isequal(lc, 3) && isequal(rc, [1; 2]));
[crit, sv, lc, rc, yl, yr, li] = split_class_compete_ext(y, x, 1);
assert(crit == (((4 / 3) * ((4 / 6) * 2)) * 0.75) * 0.25 + 0);
assert(isequal(sv, [-1; 1]) && isequal(lc, 3) && isequal(rc, [1; 2]));
assert(isequal(li, [0; 0; 0; 0; 1; 1]) && isequal(yl, [-1; -1]) && isequal(yr, [-1; 1; 1; 1]));

% Gini with a one-row side: (1/3)*0.5 + (((2/1)*((2/3)*2))*0.5)*0.5, one ulp
% below 5/6; the left mean is exactly 0, so the left label is the opposite
% of the right's.
[crit, sv, lc, rc] = split_class_compete_ext([1; -1; 1], [1; 2; 2], 1);
assert(crit == (1 / 3) * 0.5 + (((2 / 1) * ((2 / 3) * 2)) * 0.5) * 0.5 && crit ~= 5 / 6);
assert(isequal(sv, [-1; 1]) && isequal(lc, 2) && isequal(rc, 1));

% Gini on a pure node: every cut scores 0, the order puts the larger value
% first among equal means and counts, cut 1 is returned.
[crit, sv, lc, rc] = split_class_compete_ext(ones(6, 1), [1; 1; 2; 2; 3; 3], 1);
assert(crit == 0 && isequal(sv, [1; 1]) && isequal(lc, 3) && isequal(rc, [2; 1]));

% The no-split result: every output a single Inf (output 5 a 1 x 1 array).
cases = {
  % module                           y                     x                  min_length
  @split_cart_enhanced_ext,          zeros(0, 1),          zeros(0, 1),       1
  @split_cart_enhanced_ext,          [],                   [],                1
  @split_cart_enhanced_ext,          [1; 2; 3],            [4; 4; 4],         1
  @split_cart_enhanced_ext,          [1; 2; 3],            [1; 2; 3],         3
  @split_cart_enhanced_ext,          [1; 2; 3],            [1; 2; 3],         NaN
  @split_cart_enhanced_ext,          [-Inf; 2; 3],         [1; 2; 3],         1
  @split_class_cart_enhanced_ext,    [1; 1; 1; 1],         [1; 2; 3; 4],      1
  @split_class_cart_enhanced_ext,    [-1; -1; 1; 1; 1],    [1; 1; 2; 2; NaN], 1
  @split_class_cart_enhanced_ext,    [-1; -1; 1; 1],       [1; 1; 2; 2],      3
  @split_class_compete_ext,          [1; 1; -1],           [1; 1; 2],         2
  @split_class_compete_ext,          [-1; 1],              [5; 5],            1
};
for k = 1:rows(cases)
  [f, y, x, ml] = cases{k, :};
  check_no_split(f, y, x, ml, 8, sprintf('no-split case %d', k));
end

% Any min_length <= 0 admits a cut whose right side holds only a NaN
% category (no counted rows, variance 0, mean NaN).
[crit, sv, lc, rc, yl, yr, li, ri] = split_cart_enhanced_ext([1; 1], [1; NaN], 0);
assert(crit == 0 && sv(1) == 1 && isnan(sv(2)) && isequal(lc, 1) && isequal(yr, 1) && isequal(ri, [0; 1]));
assert(isequal(split_cart_enhanced_ext([1; 1], [1; NaN], 1), Inf));

% Inputs are protected: the caller's y and x, and variables sharing their
% data, are unchanged although the search sorts the rows.
y0 = [1; -1; 1; -1; 1; 1; -1];
x0 = [3; 1; 2; 3; NaN; 1; 2];
fs = {@split_cart_enhanced_ext, @split_class_cart_enhanced_ext, @split_class_compete_ext};
for k = 1:numel(fs)
  y = y0;
  x = x0;
  ys = y;
  xs = x;
  out = cell(1, 8);
  [out{:}] = fs{k}(y, x, 1);
  assert(isequal(y, y0) && isequal(ys, y0) && isequaln(x, x0) && isequaln(xs, x0), sprintf('protection %d', k));
end

% Errors.
for k = 1:numel(fs)
  expect_error(@() fs{k}([1; -1; 1], [1; 2], 1), 'splitmex:lengthMismatch');
  expect_error(@() fs{k}([1; -1], [1; 2], int32(1)), 'splitmex:inputClass');
  expect_error(@() fs{k}([1; -1], [1; 2]), 'EMLRT:runTime:WrongNumberOfInputs');
  expect_error(@() fs{k}([1; -1], [1; 2], 1), 'EMLRT:runTime:TooManyOutputArguments', 9);
end
