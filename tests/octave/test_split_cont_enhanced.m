% split_cont_enhanced_ext and split_cont_enhanced_ext_bounded, called as a
% user would, against hand-derived cases and against a step-by-step search
% written here: side means and sums of squares from scratch for the first
% held-out row, then the one-value replacement updates from one held-out row
% to the next.
1;

function [mu, s] = side_stats(v)
  % Left-to-right mean; two-pass sum of squared deviations, as the
  % population variance times the size.
  a = 0;
  for q = 1:numel(v)
    a = a + v(q);
  end
  mu = a / numel(v);
  s = 0;
  for q = 1:numel(v)
    d = v(q) - mu;
    s = s + d * d;
  end
  s = (s / numel(v)) * numel(v);
end

function [al, ar, sl, sr] = all_cuts(v)
  m = numel(v);
  al = zeros(m - 1, 1); ar = al; sl = al; sr = al;
  for i = 1:m - 1
    [al(i), sl(i)] = side_stats(v(1:i));
    [ar(i), sr(i)] = side_stats(v(i + 1:m));
  end
end

function [mn, sn] = replace_one(mo, so, r, y_out, y_in)
  mn = ((r * mo - y_out) + y_in) / r;
  d = y_out - mo; dl = mo - mn; e = y_in - mn;
  sn = (((so - d * d) - d * (dl * 2)) + (r - 1) * (dl * dl)) + e * e;
end

function [k, t] = first_cut(epe, w, L)
  ks = (L:numel(w) - L)';
  cand = 1e10 * double(~(w(ks + 1) ~= w(ks))) + epe(ks);
  [~, p] = min(cand);   % first minimum, NaN skipped
  k = p + L - 1;
  t = (w(k) + w(k + 1)) / 2;
end

function [loss, sides, t, yl, yr, li, ri, gcv] = ref_split_cont_enhanced(y, x, L)
  n = numel(y); m = n - 1;
  [~, ind] = sort(x);   % stable, NaN last
  ys = y(ind); xs = x(ind);
  g = zeros(n, 1); total = 0;
  for j = 1:n
    w = xs; w(j) = [];
    if j == 1
      [al, ar, sl, sr] = all_cuts(ys(2:n));
    else
      % position j - 1 of the shortened column: y_j out, y_(j-1) in; it is
      % right of the cuts i < j - 1 and left of the others
      for i = 1:m - 1
        if i < j - 1
          [ar(i), sr(i)] = replace_one(ar(i), sr(i), m - i, ys(j), ys(j - 1));
        else
          [al(i), sl(i)] = replace_one(al(i), sl(i), i, ys(j), ys(j - 1));
        end
      end
    end
    [k, tj] = first_cut(sl + sr, w, L);
    if xs(j) <= tj
      p = al(k);
    else
      p = ar(k);
    end
    g(j) = (ys(j) - p) * (ys(j) - p);
    total = total + g(j);
  end
  [al, ar, sl, sr] = all_cuts(ys);
  [k, t] = first_cut(sl + sr, xs, L);
  loss = total / n;
  sides = [al(k); ar(k)];
  li = x < t; ri = x >= t;
  yl = y(li); yr = y(ri);
  gcv = zeros(n, 1); gcv(ind) = g;
end

mods = {@split_cont_enhanced_ext, @split_cont_enhanced_ext_bounded};
same = @exact_bits;

% Hand-derived cases: y, x, min_length, then the outputs (the threshold once).
cases = {
  % eight rows, two per side at least
  [3; 1; 4; 1; 5; 9; 2; 6], [0.5; 0.1; 0.9; 0.2; 0.4; 0.8; 0.3; 0.7], 2, ...
    239/32, [4/3; 5.4], 0.35, [1; 1; 2], [3; 4; 5; 9; 6], logical([0; 1; 0; 1; 0; 0; 1; 0]), ...
    logical([1; 0; 1; 0; 1; 1; 0; 1]), [9; 49/16; 12.25; 49/16; 169/16; 20.25; 1; 9/16]
  % all x equal: every cut penalised, the smallest sum of squares decides;
  % the threshold is the common x and every row is right of it
  [1; 2; 3; 4; 5], [7; 7; 7; 7; 7], 1, ...
    4.35, [1.5; 4], 7, zeros(0, 1), [1; 2; 3; 4; 5], false(5, 1), true(5, 1), [2.25; 1; 2.25; 4; 12.25]
  % n = 2 min_length + 1, one candidate per pass; without the row at x = 2
  % the threshold is (1+3)/2 = 2 and the held-out row goes left (error 1)
  [10; 1; 2], [3; 1; 2], 1, ...
    22, [1.5; 10], 2.5, [1; 2], 10, logical([0; 1; 1]), logical([1; 0; 0]), [64; 1; 1]
  % NaN x sorts last; the cut 2|NaN wins, the threshold is NaN, no row is on
  % either side, and every held-out row of a NaN-threshold pass goes right
  [100; 0; 0], [NaN; 1; 2], 1, ...
    10000, [0; 100], NaN, zeros(0, 1), zeros(0, 1), false(3, 1), false(3, 1), [10000; 10000; 10000]
  % a cut between two NaNs is not penalised: on all rows it wins (sum of
  % squares 0 against 5000 at 2|NaN); holding out row 1 or 2 it wins again
  % and the row goes right (mean 100), where a penalty would leave the cut
  % 2|NaN with right mean 50
  [0; 0; 0; 100], [1; 2; NaN; NaN], 1, ...
    10000, [0; 100], NaN, zeros(0, 1), zeros(0, 1), false(4, 1), false(4, 1), [10000; 10000; 10000; 10000]
};
for m = 1:numel(mods)
  f = mods{m};
  check_split_outputs(f, cases, func2str(f), same);
  % One output asked for: the loss alone.
  assert(same(f([3; 1; 4; 1; 5; 9; 2; 6], [0.5; 0.1; 0.9; 0.2; 0.4; 0.8; 0.3; 0.7], int32(2)), 239/32));
  % A NaN response is not refused; it makes the loss NaN.
  assert(isnan(f([1; 2; NaN; 4; 5], (1:5)', int32(1))));
end

% Errors: the module refuses what it cannot index or split.
for m = 1:numel(mods)
  f = mods{m};
  expect_error(@() f((1:5)', (1:4)', int32(1)), 'splitmex:lengthMismatch');
  expect_error(@() f((1:5)', (1:5)', int32(0)), 'splitmex:minLength');
  expect_error(@() f((1:5)', (1:5)', int32(-2)), 'splitmex:minLength');
  expect_error(@() f((1:4)', (1:4)', int32(2)), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() f([1; 2], [1; 2], int32(1)), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() f(zeros(0, 1), zeros(0, 1), int32(1)), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() f((1:5)', (1:5)', 2), 'splitmex:inputClass');
  % The module still works after a failed call.
  assert(same(f([10; 1; 2], [3; 1; 2], int32(1)), 22));
end

% Random nodes: both modules equal the step-by-step search bit for bit, with
% runs of equal x, NaN x, few response levels (exact ties between
% candidates), a large offset (the updates round) and an infinite response.
rand('seed', 5); randn('seed', 5);
for trial = 1:40
  n = 3 + mod(trial * 7, 30);
  L = 1 + mod(trial, 3);
  if n < 2 * L + 1
    continue;
  end
  x = floor(rand(n, 1) * 8) / 2;
  x(rand(n, 1) < 0.1) = NaN;
  switch mod(trial, 4)
    case 0
      y = floor(rand(n, 1) * 3);
    case 1
      y = 1e8 + randn(n, 1);
    otherwise
      y = randn(n, 1);
  end
  if mod(trial, 9) == 4
    y(1 + mod(trial, n)) = Inf;
  end
  [w{1:8}] = ref_split_cont_enhanced(y, x, L);
  for m = 1:numel(mods)
    check_split_outputs(mods{m}, [{y, x, L}, w], sprintf('%s, trial %d', func2str(mods{m}), trial));
  end
end

% The bound: 5000 rows are accepted by the bounded build, 5001 refused;
% the plain build takes both.
rand('seed', 3);
randn('seed', 3);
y = randn(5001, 1);
x = round(randn(5001, 1) * 50) / 50;
[l1, s1, t1] = split_cont_enhanced_ext_bounded(y(1:5000), x(1:5000), int32(10));
[l2, s2, t2] = split_cont_enhanced_ext(y(1:5000), x(1:5000), int32(10));
assert(same(l1, l2) && same(s1, s2) && same(t1, t2));
expect_error(@() split_cont_enhanced_ext_bounded(y, x, int32(10)), 'splitmex:inputSize');
assert(isfinite(split_cont_enhanced_ext(y, x, int32(10))));

% Both builds give the same bits on the same random inputs, ties, NaN x and
% large offsets included.
for trial = 1:40
  n = 3 + floor(rand() * 300);
  L = 1 + floor(rand() * min(6, floor((n - 1) / 2)));
  y = randn(n, 1);
  if mod(trial, 3) == 0
    y = y + 1e8;
  end
  x = randn(n, 1);
  if mod(trial, 2) == 0
    x = round(x * 3);
  end
  if mod(trial, 5) == 0
    x(ceil(rand() * n)) = NaN;
  end
  a = cell(1, 9);
  b = cell(1, 9);
  [a{:}] = split_cont_enhanced_ext(y, x, int32(L));
  [b{:}] = split_cont_enhanced_ext_bounded(y, x, int32(L));
  for k = 1:9
    assert(same(a{k}, b{k}), sprintf('trial %d (n %d, min_length %d): output %d differs', trial, n, L, k));
  end
  % The loss is the total of the squared errors taken in sorted-x order
  % (stable, NaN last), divided by n; GCV_vec holds them in input order.
  [~, ind] = sort(x);
  total = 0;
  for v = a{9}(ind)'
    total = total + v;
  end
  assert(numel(a{9}) == n && all(isfinite(a{9})) && same(a{1}, total / n), sprintf('trial %d: loss', trial));
end
