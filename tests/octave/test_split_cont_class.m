% split_cont_class_ext, called as a user would, against hand-derived nodes
% and against the search written here in its matrix form (prefix matrix,
% repeated label matrices, element-wise shares) on random -1/+1 nodes,
% whose sums are exact integers in any order.
1;

function r = lg(v)
  % log2 through mantissa and exponent.
  [f, e] = log2(v);
  r = log(f) / 0.6931471805599453 + e;
  r(f == 0.5) = e(f == 0.5) - 1;
  r(v == 0) = -Inf;
end

function [k, t, al, ar] = ref_pass(yp, xp, L, parent)
  m = numel(yp);
  tri = tril(ones(m));
  tri = tri(1:m - 1, :);
  cnt = (1:m - 1)';
  al = (tri * yp) ./ cnt;
  ar = ((1 - tri) * yp) ./ (m - cnt);
  al = (al >= 0) - (al < 0);
  ar = (ar >= 0) - (ar < 0);
  R = repmat(yp', m - 1, 1);
  rows = (L:m - L)';
  yl = R(rows, :) .* tri(rows, :);
  yr = R(rows, :) .* (1 - tri(rows, :));
  pl = sum(yl == -1, 2) ./ sum(yl ~= 0, 2); ql = 1 - pl;
  pr = sum(yr == -1, 2) ./ sum(yr ~= 0, 2); qr = 1 - pr;
  nl = sum((yl ~= 0) .* abs(yl), 2);
  nr = sum((yr ~= 0) .* abs(yr), 2);
  ppos = sum(parent(parent > 0)) / sum(abs(parent));
  pneg = abs(sum(parent(parent < 0))) / sum(abs(parent));
  mv = @(v) (v + (v == 0) * 1e-10) - (v == 1) * 1e-10;
  pl = mv(pl); ql = mv(ql); pr = mv(pr); qr = mv(qr);
  entl = (-pl .* lg(pl)) - ql .* lg(ql);
  entr = (-pr .* lg(pr)) - qr .* lg(qr);
  ent = (-ppos * lg(ppos)) - pneg * lg(pneg);
  IG = (ent - (nl ./ (nl + nr)) .* entl) - (nr ./ (nl + nr)) .* entr;
  uv = xp(2:end) ~= xp(1:end - 1);
  IG = IG - 1e10 * (1 - uv(rows));
  [~, idx] = max(IG);   % first maximum, NaN skipped, all NaN gives 1
  k = idx + L - 1;
  t = (xp(k) + xp(k + 1)) / 2;
end

function [loss, sides, t, yl, yr, li, ri, gcv] = ref_split_cont_class(y, x, L)
  n = numel(y);
  [~, ind] = sort(x);
  ys = y(ind); xs = x(ind);
  g = zeros(n, 1); total = 0;
  for i = 1:n
    u = ys; u(i) = [];
    w = xs; w(i) = [];
    [k, ti, al, ar] = ref_pass(u, w, L, u);
    if xs(i) <= ti
      v = al(k);
    else
      v = ar(k);
    end
    g(i) = abs(ys(i) - ((v >= 0) - (v < 0))) / 2;
    total = total + g(i);
  end
  [k, t, al, ar] = ref_pass(ys, xs, L, y);
  loss = total / n;
  sides = [al(k); ar(k)];
  li = x < t; ri = x >= t;
  yl = y(li); yr = y(ri);
  gcv = zeros(n, 1); gcv(ind) = g;
end

f = @split_cont_class_ext;
same = @same_bits;

% Hand-derived nodes: y, x, min_length, then the outputs (threshold once).
cases = {
  % separable labels; without the +1 at x = 4 the threshold is 4 and the
  % held-out x, equal to it, goes left and is predicted -1
  [-1; -1; -1; 1; 1; 1], (1:6)', 2, ...
    1/6, [-1; 1], 3.5, [-1; -1; -1], [1; 1; 1], logical([1; 1; 1; 0; 0; 0]), ...
    logical([0; 0; 0; 1; 1; 1]), [0; 0; 0; 1; 0; 0]
  % a pure node: NaN gains, the first candidate in every pass
  ones(5, 1), (5:-1:1)', 2, ...
    0, [1; 1], 2.5, [1; 1], [1; 1; 1], logical([0; 0; 0; 1; 1]), logical([1; 1; 1; 0; 0]), zeros(5, 1)
  % one -1: the pass without it is pure and predicts +1
  [1; 1; -1; 1; 1], (1:5)', 1, ...
    0.2, [], [], [], [], [], [], [0; 0; 1; 0; 0]
  % all x equal: every cut penalised, cut 1 has the largest gain; every row
  % is right of the threshold
  [-1; 1; 1; -1; 1], 2 * ones(5, 1), 1, ...
    [], [-1; 1], 2, zeros(0, 1), [-1; 1; 1; -1; 1], false(5, 1), true(5, 1), []
  % NaN x: the cut next to the NaNs wins, the threshold is NaN
  [-1; -1; 1; 1], [1; 2; NaN; NaN], 1, ...
    0.5, [-1; 1], NaN, zeros(0, 1), zeros(0, 1), false(4, 1), false(4, 1), [1; 1; 0; 0]
  % a 0 label: not counted in the shares; cuts 1 and 2 tie exactly and the
  % smaller wins
  [-1; 0; 1], (1:3)', 1, ...
    0.5, [-1; 1], 1.5, -1, [0; 1], logical([1; 0; 0]), logical([0; 1; 1]), [1; 0.5; 0]
};
check_split_outputs(f, cases, func2str(f));
assert(same(f([-1; -1; -1; 1; 1; 1], (1:6)', int32(2)), 1/6));

% Random -1/+1 nodes against the matrix form.
rand('seed', 11);
for trial = 1:40
  n = 3 + mod(trial * 5, 20);
  L = 1 + mod(trial, 4);
  if n < 2 * L + 1
    continue;
  end
  y = 2 * (rand(n, 1) < 0.3 + 0.4 * mod(trial, 2)) - 1;
  x = floor(rand(n, 1) * (2 + mod(trial, 7))) / 3;
  x(rand(n, 1) < 0.08) = NaN;
  [w{1:8}] = ref_split_cont_class(y, x, L);
  check_split_outputs(f, [{y, x, L}, w], sprintf('trial %d', trial));
end

% Errors.
expect_error(@() f([1; -1; 1], [1; 2], int32(1)), 'splitmex:dimensionMismatch');
expect_error(@() f([1; -1; 1], (1:3)', int32(0)), 'splitmex:indexOutOfRange');
expect_error(@() f([1; -1; 1; -1], (1:4)', int32(2)), 'Coder:toolbox:eml_min_or_max_varDimZero');
expect_error(@() f(1, 1, int32(1)), 'Coder:toolbox:eml_min_or_max_varDimZero');
expect_error(@() f(zeros(0, 1), zeros(0, 1), int32(1)), 'Coder:toolbox:eml_min_or_max_varDimZero');
expect_error(@() f([1; -1; 1], (1:3)', 1), 'splitmex:inputClass');
assert(same(f([-1; 0; 1], (1:3)', int32(1)), 0.5));
