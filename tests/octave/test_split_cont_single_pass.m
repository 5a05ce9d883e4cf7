% The single-pass continuous splits as a user calls them:
% split_cont_cart_enhanced_ext (variance), split_cont_class_cart_enhanced_ext
% (entropy gain) and split_cont_class_compete_ext (corrected Gini), checked
% on hand-derived cases and against a step-by-step search written here.
1;

function v = pop_var(v)
  n = numel(v);
  m = lr_sum(v) / n;
  d = v - m;
  v = lr_sum(d .* d) / n;
end

function g = gini_side(m, n, p)
  if m == 1
    g = (m / n) * 0.5;
  else
    g = (((m / (m - 1)) * ((m / n) * 2)) * p) * (1 - p);
  end
end

function l = label_of(m)
  l = (m >= 0) - (m < 0);
end

function [loss, sides, t] = reference(kind, y, x, ml)
  % The search step by step: every side statistic formed afresh per cut.
  n = numel(y);
  [~, p] = sort(x);  % stable, NaN last
  ys = y(p);
  xs = x(p);
  first = fix(ml);
  count = fix(n - ml) - first + 1;
  s = (ys + 1) / 2;
  h0 = bin_ent_me(lr_sum(s) / n);
  ramped = zeros(count, 1);
  maximise = strcmp(kind, 'entropy');
  for j = 1:count
    k = first + j - 1;
    sl = lr_sum(s(1:k));
    sr = lr_sum(s(k+1:n));
    switch kind
      case 'variance'
        c = (pop_var(ys(1:k)) * k + pop_var(ys(k+1:n)) * (n - k)) / n;
      case 'entropy'
        c = (h0 - (k / n) * bin_ent_me(1 - sl / k)) - ((n - k) / n) * bin_ent_me(1 - sr / (n - k));
      case 'gini'
        c = gini_side(k, n, sl / k) + gini_side(n - k, n, sr / (n - k));
    end
    e = double(xs(k) == xs(k + 1));
    if maximise
      pen = c - e * 1e10;
    else
      pen = e * 1e10 + c;
    end
    ramped(j) = j * 2^-52 + pen;
  end
  % First extreme, leading NaNs skipped.
  idx = 1;
  i = 1;
  while i <= count && isnan(ramped(i))
    i = i + 1;
  end
  if i <= count
    idx = i;
    for q = i+1:count
      if (maximise && ramped(q) > ramped(idx)) || (~maximise && ramped(q) < ramped(idx))
        idx = q;
      end
    end
  end
  k = first + idx - 1;
  t = (xs(k) + xs(k + 1)) / 2;
  ml_left = lr_sum(ys(1:k)) / k;
  ml_right = lr_sum(ys(k+1:n)) / (n - k);
  if maximise
    loss = h0 - ramped(idx);
  else
    loss = ramped(idx);
  end
  if strcmp(kind, 'variance')
    sides = [ml_left; ml_right];
  else
    sides = [label_of(ml_left); label_of(ml_right)];
  end
end

function check_sides(y, x, t, yl, yr, li, ri, what)
  assert(islogical(li) && islogical(ri), [what ': indicators are logical']);
  assert(isequal(li, x < t) && isequal(ri, x >= t), [what ': indicators']);
  assert(isequal(size(li), [numel(x) 1]), [what ': indicator shape']);
  assert(same_bits(yl, reshape(y(x < t), [], 1)) && same_bits(yr, reshape(y(x >= t), [], 1)), [what ': sides']);
end

ramp = 2^-52;
modules = {@split_cont_cart_enhanced_ext, 'variance'; ...
           @split_cont_class_cart_enhanced_ext, 'entropy'; ...
           @split_cont_class_compete_ext, 'gini'};

% Bad input: the same identifiers for the three modules.
for m = 1:3
  f = modules{m, 1};
  expect_error(@() f([1; -1; 1], [1; 2], 1), 'splitmex:lengthMismatch');
  for bad = [0, -1, 0.5, NaN, -Inf]
    expect_error(@() f([1; -1; 1; -1], [1; 2; 3; 4], bad), 'splitmex:minLength');
  end
  expect_error(@() f([1; -1; 1], [1; 2; 3], 2), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() f([], [], 1), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() f([1; -1; 1; -1], [1; 2; 3; 4], Inf), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() f([1; -1], [1; 2], int32(1)), 'splitmex:inputClass');
  % A fraction >= 1 truncates.
  [l, ~, t] = f([5; 1; 2; 9], [1; 2; 3; 4], 1.5);
  [lr, ~, tr] = reference(modules{m, 2}, [5; 1; 2; 9], [1; 2; 3; 4], 1.5);
  assert(same_bits(l, lr) && same_bits(t, tr), 'fractional min_length');
end

% Variance: one candidate at n = 2*min_length; each side deviates by 10.
[l, sv, t, t2, yl, yr, li, ri] = split_cont_cart_enhanced_ext([10; 20; 30; 40], [0.3; 0.1; 0.4; 0.2], 2);
assert(l == 100 + ramp && isequal(sv, [30; 20]) && t == 0.25 && t2 == t);
assert(isequal(yl, [20; 40]) && isequal(yr, [10; 30]) && isequal(li, logical([0; 1; 0; 1])) && isequal(ri, ~li));

% Variance: constant whole-number y leaves the ramp term of the winner.
assert(split_cont_cart_enhanced_ext(3 * ones(5, 1), (5:-1:1)', 1) == ramp);
[l, ~, t] = split_cont_cart_enhanced_ext(3 * ones(5, 1), [1; 1; 2; 3; 4], 1);
assert(l == 2 * ramp && t == 1.5, 'a penalised first cut loses');

% Variance: exactly equal criteria at k = 2 and k = 4, the earlier wins.
[l, sv, t] = split_cont_cart_enhanced_ext([0; 0; 1; 1; 0; 0], (1:6)', 2);
assert(t == 2.5 && l == ramp + 1/6 && isequal(sv, [0; 0.5]));

% All x equal: every cut penalised, the threshold is that x, all go right.
for m = 1:3
  [l, ~, t, ~, yl, yr, li, ri] = modules{m, 1}([1; -1; -1; 1], 5 * ones(4, 1), 1);
  assert(l >= 1e10 - 1 && t == 5 && isempty(yl) && isequal(yr, [1; -1; -1; 1]), modules{m, 2});
  assert(~any(li) && all(ri), modules{m, 2});
end

% NaN x sorts last; two NaN rows are not a penalised cut; a NaN threshold
% puts every row on neither side.
[~, sv, t, ~, yl, yr, li, ri] = split_cont_cart_enhanced_ext([1; 2; 3; 4], [2; NaN; 1; NaN], 1);
assert(isequal(sv, [2; 4]) && isnan(t) && isempty(yl) && isempty(yr) && ~any(li) && ~any(ri));

% NaN y: every criterion NaN, candidate 1.
[l, sv, t] = split_cont_cart_enhanced_ext([1; NaN; 3; 4; 5], (1:5)', 2);
assert(isnan(l) && t == 2.5 && isnan(sv(1)) && sv(2) == 4);
[l, sv, t] = split_cont_class_cart_enhanced_ext([1; 1; NaN; -1; -1], (1:5)', 2);
assert(isnan(l) && t == 2.5 && isequal(sv, [1; 0]));

% Entropy: one class, the last candidate wins and output 1 is -idx*2^-52.
[l, sv, t] = split_cont_class_cart_enhanced_ext(ones(5, 1), (1:5)', 1);
assert(l == -4 * ramp && t == 4.5 && isequal(sv, [1; 1]));

% Entropy: equal gains at k = 2 and k = 4, the later wins; a side of mean
% 0 gets +1.
[l, sv, t] = split_cont_class_cart_enhanced_ext([-1; -1; 1; 1; -1; -1], (1:6)', 2);
h0 = bin_ent_me(2 / 6);
assert(t == 4.5 && l == h0 - (3 * ramp + ((h0 - (4/6) * 1) - (2/6) * 0)) && isequal(sv, [1; -1]));

% The ramp decides between two candidates whose criteria differ by less
% than their ramp difference: under a minimum the earlier one wins although
% the later is strictly smaller, under a maximum the later one wins although
% the earlier is strictly larger. Each row: the two cuts (the winner first),
% their criteria formed by hand, and the expected threshold.
y_var = [0; 1e-10; 0; 0];  % variance, tiny deviations
var_k1 = (0 * 1 + pop_var(y_var(2:4)) * 3) / 4;
var_k2 = (pop_var(y_var(1:2)) * 2 + 0 * 2) / 4;
y_gini = [1; 1; -1; 1; 1; 1; 1; 1; 1];  % Gini: both cuts 2/9 but for rounding
gini_k2 = gini_side(2, 9, 1) + gini_side(7, 9, 6 / 7);
gini_k6 = gini_side(6, 9, 5 / 6) + gini_side(3, 9, 1);
y_ent = [1; -1; 1; 1; 1; 1; 1; 1; -1; 1];  % entropy: mirrored cuts 2 and 8
h0_ent = bin_ent_me(8 / 10);
ent_k8 = (h0_ent - (8 / 10) * bin_ent_me(1 - 7 / 8)) - (2 / 10) * bin_ent_me(1 - 1 / 2);
ent_k2 = (h0_ent - (2 / 10) * bin_ent_me(1 - 1 / 2)) - (8 / 10) * bin_ent_me(1 - 7 / 8);
ramp_cases = {
  % module                              y       winner, its crit  other, its crit  t
  @split_cont_cart_enhanced_ext,        y_var,  1, var_k1,        2, var_k2,       1.5
  @split_cont_class_compete_ext,        y_gini, 2, gini_k2,       6, gini_k6,      2.5
  @split_cont_class_cart_enhanced_ext,  y_ent,  8, ent_k8,        2, ent_k2,       8.5
};
for r = 1:rows(ramp_cases)
  [f, y, kw, cw, ko, co, t_want] = ramp_cases{r, :};
  maximise = kw > ko;
  assert((maximise && co > cw) || (~maximise && co < cw), sprintf('ramp case %d: the loser is strictly better', r));
  assert(abs(co - cw) < abs(kw - ko) * ramp, sprintf('ramp case %d: by less than the ramp difference', r));
  [l, ~, t] = f(y, (1:numel(y))', 1);
  if maximise
    l_want = h0_ent - (kw * ramp + cw);
  else
    l_want = kw * ramp + cw;
  end
  assert(t == t_want && l == l_want, sprintf('ramp case %d: t %g, loss %.17g', r, t, l));
end

% Gini: two rows score a half; a side of mean 0 is +1 beside +1; a one-row
% NaN side still scores 0.5/n.
[l, sv, t] = split_cont_class_compete_ext([1; -1], [2; 1], 1);
assert(l == 0.5 + ramp && isequal(sv, [-1; 1]) && t == 1.5);
[~, sv] = split_cont_class_compete_ext([1; 1; 1; -1], (1:4)', 2);
assert(isequal(sv, [1; 1]));
[l, sv, t] = split_cont_class_compete_ext([1; 1; -1; NaN], (1:4)', 1);
assert(t == 3.5 && isequal(sv, [1; 0]) && ...
       l == 3 * ramp + ((((3/2) * ((3/4) * 2)) * (2/3)) * (1 - 2/3) + (1/4) * 0.5));

% One output wanted: the same output 1.
assert(same_bits(split_cont_class_compete_ext([1; -1; -1; 1; 1], [3; 1; 2; 5; 4], 1), ...
                 reference('gini', [1; -1; -1; 1; 1], [3; 1; 2; 5; 4], 1)));

% Against the step-by-step search on random nodes with tied, repeated and
% NaN x, one-class nodes and labels outside -1/+1.
rand('seed', 5);
for trial = 1:150
  n = 1 + floor(rand() * 30);
  levels = 1 + floor(rand() * n);
  x = floor(rand(n, 1) * levels) / 2;
  if rand() < 0.3
    x(rand(n, 1) < 0.2) = NaN;
  end
  labels = 2 * (rand(n, 1) < 0.5) - 1;
  switch mod(trial, 5)
    case 0
      labels(:) = 1;
    case 1
      labels(rand(n, 1) < 0.2) = 0;
  end
  numbers = round(rand(n, 1) * 40) / 8 - 2;
  if mod(trial, 7) == 0
    numbers = rand(n, 1) * 1e3;
  end
  mls = [1, 2, 3, 1.5, floor(n / 2)];
  ml = mls(1 + mod(trial, numel(mls)));
  if ml < 1 || ml > n - ml
    continue;
  end
  for m = 1:3
    kind = modules{m, 2};
    if strcmp(kind, 'variance')
      y = numbers;
    else
      y = labels;
    end
    [l, sv, t, t2, yl, yr, li, ri] = modules{m, 1}(y, x, ml);
    [lr, svr, tr] = reference(kind, y, x, ml);
    what = sprintf('%s trial %d', kind, trial);
    assert(same_bits(l, lr) && same_bits(sv, svr) && same_bits(t, tr) && same_bits(t2, tr), what);
    check_sides(y, x, t, yl, yr, li, ri, what);
  end
end
