% split_cont_ext and split_cont_ext_bounded, called as a user would, against
% hand-derived cases and against a step-by-step search written here with
% every product of the prefix matrix formed term by term.
1;

function [k, t, al, ar] = ref_pass(v, w, L)
  % One pass: side means and sums of squares of every cut as true products
  % of the 0/1 prefix matrix (and its complement) with v, in column order.
  m = numel(v);
  al = zeros(m - 1, 1); ar = al; epe = al;
  for c = 1:m - 1
    sl = 0; sr = 0;
    for i = 1:m
      T = double(i <= c);
      sl = sl + T * v(i);
      sr = sr + (1 - T) * v(i);
    end
    al(c) = sl / c;
    ar(c) = sr / (m - c);
    ql = 0; qr = 0;
    for i = 1:m
      T = double(i <= c);
      d = T * v(i) - T * al(c);
      ql = ql + d * d;
      d = (1 - T) * v(i) - (1 - T) * ar(c);
      qr = qr + d * d;
    end
    epe(c) = ql + qr;
  end
  ks = (L:m - L)';
  cand = 1e10 * double(~(w(ks + 1) ~= w(ks))) + epe(ks);
  [~, p] = min(cand);   % first minimum, NaN skipped, all NaN gives 1
  k = p + L - 1;
  t = (w(k) + w(k + 1)) / 2;
end

function [loss, sides, t, yl, yr, li, ri, gcv] = ref_split_cont(y, x, L)
  n = numel(y);
  [~, ind] = sort(x);   % stable, NaN last
  ys = y(ind); xs = x(ind);
  g = zeros(n, 1); total = 0;
  for j = 1:n
    u = ys; u(j) = [];
    w = xs; w(j) = [];
    [k, tj, al, ar] = ref_pass(u, w, L);
    if xs(j) <= tj
      p = al(k);
    else
      p = ar(k);
    end
    g(j) = (ys(j) - p) * (ys(j) - p);
    total = total + g(j);
  end
  [k, t, al, ar] = ref_pass(ys, xs, L);
  loss = total / n;
  sides = [al(k); ar(k)];
  li = x < t; ri = x >= t;
  yl = y(li); yr = y(ri);
  gcv = zeros(n, 1); gcv(ind) = g;
end

mods = {@split_cont_ext, @split_cont_ext_bounded};
same = @same_bits;

% Hand-derived cases: y, x, min_length, then the outputs (the threshold once).
cases = {
  % eight rows, at least two per side
  [3; 1; 4; 1; 5; 9; 2; 6], [0.5; 0.1; 0.9; 0.2; 0.4; 0.8; 0.3; 0.7], 2, ...
    239/32, [4/3; 5.4], 0.35, [1; 1; 2], [3; 4; 5; 9; 6], logical([0; 1; 0; 1; 0; 0; 1; 0]), ...
    logical([1; 0; 1; 0; 1; 1; 0; 1]), [9; 49/16; 12.25; 49/16; 169/16; 20.25; 1; 9/16]
  % all x equal: every cut penalised, the first smallest sum of squares
  % decides, every held-out x equals its threshold and goes left
  [1; 2; 3; 4; 5], [7; 7; 7; 7; 7], 1, ...
    4.35, [1.5; 4], 7, zeros(0, 1), [1; 2; 3; 4; 5], false(5, 1), true(5, 1), [2.25; 1; 2.25; 4; 12.25]
  % one candidate per pass; holding out the 3s moves the threshold to 2.5
  % and sends them right
  [10; 20; 30; 40; 100], [1; 2; 3; 3; 5], 2, ...
    6675/5, [15; 170/3], 2.5, [10; 20], [30; 40; 100], logical([1; 1; 0; 0; 0]), ...
    logical([0; 0; 1; 1; 1]), [225; 0; 1600; 625; 4225]
  % a cut between two NaNs is not penalised: on all rows it wins (sum of
  % squares 0 against 5000 at 2|NaN), the threshold is NaN; holding out row
  % 1 or 2 it wins again and the row goes right (mean 100)
  [0; 0; 0; 100], [1; 2; NaN; NaN], 1, ...
    10000, [0; 100], NaN, zeros(0, 1), zeros(0, 1), false(4, 1), false(4, 1), [10000; 10000; 10000; 10000]
};
for m = 1:numel(mods)
  f = mods{m};
  check_split_outputs(f, cases, func2str(f));
  % One output asked for.
  assert(same(f([3; 1; 4; 1; 5; 9; 2; 6], [0.5; 0.1; 0.9; 0.2; 0.4; 0.8; 0.3; 0.7], int32(2)), 239/32));
end

% NaN x: the cut next to the NaNs wins, the threshold is NaN and no row is
% on either side.
for m = 1:numel(mods)
  [loss, sides, t, t2, yl, yr, li, ri] = mods{m}([1; 1; 50; 52], [NaN; NaN; 1; 1], int32(1));
  assert(isnan(t) && isnan(t2) && isempty(yl) && isempty(yr) && ~any(li) && ~any(ri));
  assert(isequal(sides, [51; 1]));
end

% Random nodes: both modules equal the step-by-step search bit for bit,
% with ties, NaN x, integer and many-bit responses, non-finite responses.
rand('seed', 3); randn('seed', 3);
for trial = 1:40
  n = 3 + mod(trial * 7, 12);
  L = 1 + mod(trial, 3);
  if n < 2 * L + 1
    continue;
  end
  x = floor(rand(n, 1) * 6) / 2;
  x(rand(n, 1) < 0.1) = NaN;
  if mod(trial, 3) == 0
    y = floor(rand(n, 1) * 3);
  else
    y = randn(n, 1) * 100;
  end
  if mod(trial, 8) == 5
    y(1 + mod(trial, n)) = NaN;
  elseif mod(trial, 8) == 6
    y(1 + mod(trial, n)) = -Inf;
  end
  [w{1:8}] = ref_split_cont(y, x, L);
  for m = 1:numel(mods)
    check_split_outputs(mods{m}, [{y, x, L}, w], sprintf('%s, trial %d', func2str(mods{m}), trial));
  end
end

% The bound of the bounded build: 5000 rows accepted, 5001 refused; the
% unbounded build takes both. A large min_length keeps the calls short.
y = mod((1:5001)', 17); x = mod((1:5001)' * 7, 101);
L = int32(2499);
a = cell(1, 9); b = cell(1, 9);
[a{:}] = split_cont_ext_bounded(y(1:5000), x(1:5000), L);
[b{:}] = split_cont_ext(y(1:5000), x(1:5000), L);
check_same_outputs(a, b, '5000 rows, the two builds');
expect_error(@() split_cont_ext_bounded(y, x, L), 'splitmex:inputSize');
assert(isfinite(split_cont_ext(y, x, L)));

% Errors. The checked build refuses through its index and size checks,
% the bounded build with the library's own input errors.
f = @split_cont_ext;
expect_error(@() f((1:5)', (1:4)', int32(1)), 'splitmex:dimensionMismatch');
expect_error(@() f(1, 1, int32(1)), 'splitmex:indexOutOfRange');
expect_error(@() f((1:5)', (1:5)', int32(0)), 'splitmex:indexOutOfRange');
g = @split_cont_ext_bounded;
expect_error(@() g((1:5)', (1:4)', int32(1)), 'splitmex:lengthMismatch');
expect_error(@() g(1, 1, int32(1)), 'Coder:toolbox:eml_min_or_max_varDimZero');
expect_error(@() g((1:5)', (1:5)', int32(0)), 'splitmex:minLength');
for m = 1:numel(mods)
  h = mods{m};
  expect_error(@() h((1:4)', (1:4)', int32(2)), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() h(zeros(0, 1), zeros(0, 1), int32(1)), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() h((1:5)', (1:5)', int32(intmax('int32'))), 'Coder:toolbox:eml_min_or_max_varDimZero');
  expect_error(@() h((1:5)', (1:5)', 2), 'splitmex:inputClass');
  % The module still works after a failed call.
  assert(same(h([1; 2; 3; 4; 5], [7; 7; 7; 7; 7], int32(1)), 4.35));
end
