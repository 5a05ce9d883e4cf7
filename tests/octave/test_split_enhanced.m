% Categorical leave-one-out regression splits, called as a user would:
% split_enhanced_ext, its bounded build and split_enhanced_saved_ext.

one_move = {@split_enhanced_ext, @split_enhanced_ext_bounded};
all_builds = [one_move, {@split_enhanced_saved_ext}];

function check(f, y, x, ml, want, label)
  [loss, side, lc, rc, yl, yr, li, ri, gcv] = f(y, x, int32(ml));
  got = {loss, side, lc, rc, yl, yr, li, ri, gcv};
  names = {'split_loss', 'side_values', 'split_criterion', 'right_criterion', ...
           'y_left', 'y_right', 'left_ind', 'right_ind', 'GCV_vec'};
  for k = 1:9
    assert(isequaln(got{k}, want{k}), sprintf('%s, %s: %s', func2str(f), label, names{k}));
    assert(strcmp(class(got{k}), 'double'), sprintf('%s, %s: %s class', func2str(f), label, names{k}));
    assert(size(got{k}, 2) == 1 || isempty(want{k}), sprintf('%s, %s: %s shape', func2str(f), label, names{k}));
  end
end

function assert_no_split(f, y, x, ml, label)
  out = cell(1, 9);
  [out{:}] = f(y, x, int32(ml));
  assert(isequal(out{2}, [Inf; Inf]), sprintf('%s, %s: side_values', func2str(f), label));
  for k = [1 3:9]
    assert(isequal(out{k}, Inf), sprintf('%s, %s: output %d', func2str(f), label, k));
  end
end

% Results derived by hand. Outputs 5 to 8 are in sorted (x, y) row order.
% Where the builds differ: the one-move builds give GCV_vec in visit order
% (categories by mean) and y_left / y_right by indicator (every response);
% the saved build gives GCV_vec in sorted row order and the side vectors
% (responses below +Inf, category by category).
% n = min_length + 2 passes the guard, but no leave-one-out search has an
% admissible cut: each response is predicted by (m_all n - y_i) / (n - 1),
% which here differs in its last bits from the mean of the other three.
y4 = [0.63; 1.67; 12.26; 19.24];
r4 = y4 - (lr_sum(y4) / 4 * 4 - y4) / 3;
g4 = r4 .* r4;
want4 = {lr_sum(g4) / 4, [lr_sum(y4(1:2)) / 2; lr_sum(y4(3:4)) / 2], 1, 2, y4(1:2), y4(3:4), ...
         [1;1;0;0], [0;0;1;1], g4};
cases = {
  % label            y                  x                   ml  one-move result / saved result
  'exact predictions', [5;5;7;7], [1;1;2;2], 1, ...
    {NaN, [5;7], 1, 2, [5;5], [7;7], [1;1;0;0], [0;0;1;1], [0;0;0;0]}, ...
    {NaN, [5;7], 1, 2, [5;5], [7;7], [1;1;0;0], [0;0;1;1], [0;0;0;0]}
  'singleton category', [3;1;5], [2;1;2], 1, ...
    {17/3, [1;4], 1, 2, 1, [3;5], [1;0;0], [0;1;1], [9;4;4]}, ...
    {17/3, [1;4], 1, 2, 1, [3;5], [1;0;0], [0;1;1], [9;4;4]}
  'visit order', [10;14;1;3], [1;1;2;2], 1, ...
    {10, [2;12], 2, 1, [1;3], [10;14], [0;0;1;1], [1;1;0;0], [4;4;16;16]}, ...
    {10, [2;12], 2, 1, [1;3], [10;14], [0;0;1;1], [1;1;0;0], [16;16;4;4]}
  'NaN in x', [1;2;3;4;5], [1;1;2;2;NaN], 1, ...
    {Inf, [1.5;3.5], 1, [2;NaN], [1;2], [3;4;5], [1;1;0;0;0], [0;0;1;1;1], [1;1;1;1;Inf]}, ...
    {Inf, [1.5;3.5], 1, [2;NaN], [1;2], [3;4], [1;1;0;0;0], [0;0;1;1;1], [1;1;1;1;Inf]}
  'NaN in y', [1;3;5;NaN], [1;1;2;2], 1, ...
    {NaN, [2;5], 1, 2, [1;3], [5;NaN], [1;1;0;0], [0;0;1;1], [4;4;NaN;NaN]}, ...
    {NaN, [2;5], 1, 2, [1;3], 5, [1;1;0;0], [0;0;1;1], [4;4;NaN;NaN]}
  'Inf in y', [1;Inf;5;7], [1;1;2;2], 1, ...
    {NaN, [6;1], 2, 1, [5;7], [1;Inf], [0;0;1;1], [1;1;0;0], [4;4;NaN;Inf]}, ...
    {NaN, [6;1], 2, 1, [5;7], 1, [0;0;1;1], [1;1;0;0], [NaN;Inf;4;4]}
  'min_length 0', [1;3;7], [1;1;NaN], 0, ...
    {Inf, [2;NaN], 1, NaN, [1;3], 7, [1;1;0], [0;0;1], [4;4;Inf]}, ...
    {Inf, [2;NaN], 1, NaN, [1;3], zeros(0, 1), [1;1;0], [0;0;1], [4;4;Inf]}
  'no admissible leave-one-out cut', y4, [1;1;2;2], 2, want4, want4
};
for k = 1:rows(cases)
  [label, y, x, ml, want_one_move, want_saved] = cases{k, :};
  for b = 1:numel(one_move)
    check(one_move{b}, y, x, ml, want_one_move, label);
  end
  check(@split_enhanced_saved_ext, y, x, ml, want_saved, label);
end

% Holding out (2, 8) ties category 2's mean (2) with category 3's. The
% one-move re-rank keeps the order 1, 3, 2 and predicts 8 by {1, 3}; the
% re-sort orders 1, 2, 3 and predicts it by {0, 1, 3}.
y = [0; 1; 3; 8; 2; 2];
x = [1; 2; 2; 2; 3; 3];
[~, ~, ~, ~, ~, ~, ~, ~, g] = split_enhanced_ext(y, x, int32(2));
assert(g(6) == 36);
[~, ~, ~, ~, ~, ~, ~, ~, g] = split_enhanced_saved_ext(y, x, int32(2));
assert(g(4) == (8 - 4/3)^2);

% The chosen cut's left categories hold only +Inf responses: the one-move
% builds return it (left mean NaN), the saved build has an empty left side
% vector and no split.
for b = 1:numel(one_move)
  check(one_move{b}, [Inf; Inf; 5; Inf], [1; 1; 2; 2], 1, ...
        {NaN, [NaN; 5], 1, 2, [Inf; Inf], [5; Inf], [1;1;0;0], [0;0;1;1], [NaN; NaN; NaN; Inf]}, 'all Inf left');
end
assert_no_split(@split_enhanced_saved_ext, [Inf; Inf; 5; Inf], [1; 1; 2; 2], 1, 'all Inf left');

% Nodes that cannot be split.
guards = {
  'one category',        [1;2;3;4], [7;7;7;7], 1
  'n = min_length + 1',  [1;2;3],   [1;1;2],   2
  'largest min_length',  [1;2;3;4], [1;1;2;2], intmax('int32')
  'no admissible cut',   [1;2;3;4], [1;1;1;2], 2
  'a -Inf response',     [-Inf;1;5;7], [1;1;2;2], 1
  'every x NaN',         [1;2;3],   NaN(3,1),  0
  'empty',               zeros(0,1), zeros(0,1), 1
};
for k = 1:rows(guards)
  for b = 1:numel(all_builds)
    assert_no_split(all_builds{b}, guards{k, 2}, guards{k, 3}, guards{k, 4}, guards{k, 1});
  end
end

% Bad input.
for b = 1:numel(all_builds)
  f = all_builds{b};
  expect_error(@() f([1; 2; 3; 4], [1; 1; 2], int32(1)), 'splitmex:lengthMismatch');
  expect_error(@() f([1; 2; 3], [1; 1; 2], 1), 'splitmex:inputClass');
  expect_error(@() f([1; 2; 3], [1; 1; 2]), 'EMLRT:runTime:WrongNumberOfInputs');
end
expect_error(@() split_enhanced_ext_bounded(ones(5001, 1), ones(5001, 1), int32(1)), 'splitmex:inputSize');
expect_error(@() split_enhanced_saved_ext(ones(5001, 1), ones(5001, 1), int32(1)), 'splitmex:inputSize');

% 5000 observations are accepted by every build (two categories keep it short).
y = mod((1:5000)' * 7919, 1013) / 8;
x = 1 + mod((1:5000)', 2);
for b = 1:numel(all_builds)
  [loss, side, lc, rc] = all_builds{b}(y, x, int32(10));
  assert(isfinite(loss) && all(isfinite(side)) && numel(lc) == 1 && numel(rc) == 1, func2str(all_builds{b}));
end
[loss, ~, ~, ~, ~, ~, li] = split_enhanced_ext([y; 1], [x; 1], int32(10));
assert(isfinite(loss) && numel(li) == 5001);

% split_enhanced_ext sorts into copies: the caller's columns, and a variable
% sharing their data, are unchanged.
y = [3; 1; 5; 2; 2; 9];
x = [2; 1; 2; 3; 1; 3];
y_shared = y;
x_shared = x;
split_enhanced_ext(y, x, int32(1));
assert(isequal(y, [3; 1; 5; 2; 2; 9]) && isequal(y_shared, y));
assert(isequal(x, [2; 1; 2; 3; 1; 3]) && isequal(x_shared, x));

% The bounded build gives exactly the outputs of the unbounded one.
rand('seed', 42);
for t = 1:30
  n = 2 + floor(rand() * 60);
  x = floor(rand(n, 1) * (1 + floor(rand() * 8)));
  y = round(rand(n, 1) * 100) / 8 - 4;
  x(rand(n, 1) < 0.05) = NaN;
  y(rand(n, 1) < 0.05) = Inf;
  ml = int32(floor(rand() * 4));
  a = cell(1, 9);
  b = cell(1, 9);
  [a{:}] = split_enhanced_ext(y, x, ml);
  [b{:}] = split_enhanced_ext_bounded(y, x, ml);
  assert(isequaln(a, b), sprintf('trial %d', t));
end

% Fewer outputs.
loss = split_enhanced_saved_ext([3; 1; 5], [2; 1; 2], int32(1));
assert(loss == 17/3);
