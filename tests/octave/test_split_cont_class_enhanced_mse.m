% split_cont_class_enhanced_mse_ext as a user calls it (its agreement with a
% step-by-step search is checked in test_split_cont_class_enhanced).
f = @split_cont_class_enhanced_mse_ext;

% Losses 0, 1 and 1/4: a pure side of the own class, of the other class, a
% side with share 1/2 (rows 2 and 3 of the second node).
[loss, labels, t, ~, ~, ~, ~, ~, gcv] = f([-1; -1; 1; 1], [1; 2; 3; 4], 1);
assert(isequal(gcv, [0; 0; 1; 0]) && loss == 0.25 && isequal(labels, [-1; 1]) && t == 2.5);
[loss, ~, ~, ~, ~, ~, ~, ~, gcv] = f([1; -1; -1; 1], [1; 2; 3; 4], 1);
assert(isequal(gcv, [1; 0.25; 0.25; 1]) && loss == 0.625);

% One label only: every loss 0.
[loss, ~, ~, ~, ~, ~, ~, ~, gcv] = f(ones(7, 1), [4; 2; 6; 1; 7; 3; 5], 2);
assert(loss == 0 && isequal(gcv, zeros(7, 1)));

% A held-out NaN x is predicted by the right side's share.
[~, ~, ~, ~, ~, ~, ~, ~, gcv] = f([-1; -1; 1; 1; -1], [1; 2; 3; 4; NaN], 1);
assert(gcv(5) == 1);

% A NaN label: NaN losses, side labels still by the majority rule.
[loss, labels, ~, ~, ~, ~, ~, ~, gcv] = f([1; NaN; -1; 1], [1; 2; 3; 4], 1);
assert(isnan(loss) && all(isnan(gcv)) && isequal(labels, [1; 0]));

% Output classes and shapes; n = 2 min_length + 1.
[loss, labels, t, t2, y_left, y_right, left_ind, right_ind, gcv, gain_vec, best, mat] = ...
    f([1; -1; 1; -1; -1], [5; 4; 3; 2; 1], 2);
assert(isscalar(loss) && isequal(size(labels), [2 1]) && isscalar(t) && t == t2 && isscalar(best));
assert(islogical(left_ind) && islogical(right_ind) && isequal(size(gcv), [5 1]));
assert(numel(y_left) + numel(y_right) == 5 && numel(gain_vec) == 2 && isequal(size(mat), [1 5]));

% A fractional min_length keeps the truncation rule; the leave-one-out gain
% matrix has one row per candidate of a 5-row pass (cuts 1..3).
y = [1; -1; -1; 1; 1; -1]; x = [0.5; 2; 1; 3; 2.5; 4];
[~, ~, ~, ~, ~, ~, ~, ~, ~, gain_vec, ~, mat] = f(y, x, 1.6);
[~, ~, ~, ~, ~, ~, ~, ~, ~, gain_vec1, ~, mat1] = f(y, x, 1);
assert(isequal(size(mat), [3 6]) && isequal(mat, mat1(1:3, :)));
assert(isequal(gain_vec, gain_vec1(1:4)));

% Errors.
expect_error(@() f([1; -1; 1; 1], [1; 2; 3], 1), 'splitmex:lengthMismatch');
expect_error(@() f([1; -1; 1; 1], [1; 2; 3; 4], NaN), 'splitmex:minLength');
expect_error(@() f([1; -1; 1; 1], [1; 2; 3; 4], -Inf), 'splitmex:minLength');
expect_error(@() f([1; -1; 1; 1], [1; 2; 3; 4], 0.5), 'splitmex:minLength');
expect_error(@() f([1; -1; 1; 1], [1; 2; 3; 4], Inf), 'Coder:toolbox:eml_min_or_max_varDimZero');
expect_error(@() f([1; -1; 1; 1], [1; 2; 3; 4], 2), 'Coder:toolbox:eml_min_or_max_varDimZero');
