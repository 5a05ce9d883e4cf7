% The two grouping searches as a user calls them: worked nodes with exact
% values, a step-by-step search written here in Octave as the reference on
% random nodes, the guards, the errors and the protection of the inputs.
1;

function s = ldot(a, b)
  % row times column, left to right, true products
  s = 0;
  for u = 1:numel(a)
    s = s + a(u) * b(u);
  end
end

function d = digits_of(code, K)
  d = zeros(1, K);
  for u = K:-1:1
    d(u) = mod(code, 2);
    code = floor(code / 2);
  end
end

function [xs, ys] = sorted_rows(x, y)
  % by x then y, NaN last, equal rows in input order (Octave's sort is stable)
  [~, p] = sort(y);
  [~, q] = sort(x(p));
  xs = x(p(q));
  ys = y(p(q));
end

function c = categories(x)
  s = sort(x);
  c = [];
  for i = 1:numel(s)
    if isnan(s(i)) || isempty(c) || s(i) ~= c(end)
      c(end + 1, 1) = s(i);
    end
  end
end

function perms = candidate_rows(ba, nc, xs, ys, cats, ml, n)
  % the candidate search's groupings, one row each, by ascending code
  K = numel(cats);
  [sm, order] = sort(ba);
  codes = [];
  for i = 1:K
    t = order(i);
    if nc(t) - 1 > 0
      rows = ys(xs == cats(t));
      for j = 1:nc(t)
        m = sm;
        m(i) = (nc(t) * ba(t) - rows(j)) / (nc(t) - 1);
        cnt = nc(order);
        cnt(i) = nc(t) - 1;
        [~, o] = sort(m);
        lo = order(o);
        lc = cnt(o);
        for u = 1:K - 1
          if ml <= sum(lc(1:u)) && ml <= sum(lc(u + 1:K))
            p = zeros(1, K);
            p(lo(u + 1:K)) = 1;
            codes(end + 1) = sum(p .* 2 .^ (K - 1:-1:0));
          end
        end
      end
    end
  end
  codes = unique(codes);
  perms = zeros(numel(codes), K);
  for k = 1:numel(codes)
    perms(k, :) = digits_of(codes(k), K);
  end
end

function r = reference(y, x, ml, quick)
  % the search step by step, with the whole loss table
  n = numel(y);
  cats = categories(x);
  K = numel(cats);
  r.perm_list = 1;
  if ~(K >= 2 && n > ml + 1 && K <= 22 + 30 * quick)
    r.out = repmat({Inf}, 1, 9);
    return;
  end
  ml = double(ml);
  [xs, ys] = sorted_rows(x, y);
  nc = zeros(K, 1);
  ba = zeros(K, 1);
  ymat = inf(n, K);
  for u = 1:K
    v = ys(xs == cats(u));
    nc(u) = numel(v);
    ba(u) = NaN;
    if nc(u) > 0
      s = 0;
      for j = 1:nc(u)
        s = s + v(j);
      end
      ba(u) = s / nc(u);
    end
    ymat(1:nc(u), u) = v;
  end
  if quick
    P = candidate_rows(ba, nc, xs, ys, cats, ml, n);
    r.perm_list = P;
    if isempty(P)
      r.perm_list = 0;
      r.out = repmat({Inf}, 1, 9);
      return;
    end
  else
    G = 2 ^ (K - 1) - 1;
    P = zeros(G, K);
    for k = 1:G
      P(k, :) = digits_of(k, K);
    end
  end
  G = rows(P);
  cv_mat = inf(n, G);
  r_row = 1;
  for i = 1:K
    ncl = nc;
    ncl(i) = ncl(i) - 1;
    if ncl(i) > 0
      for j = 1:nc(i)
        yh = ymat(j, i);
        bal = ba;
        bal(i) = (nc(i) * ba(i) - yh) / ncl(i);
        s = ncl .* bal;
        for k = 1:G
          perm = P(k, :);
          q = 1 - perm;
          if ldot(perm, nc) < ml || ldot(q, nc) < ml
            continue;
          end
          L1 = ldot(perm, ncl);
          L0 = ldot(q, ncl);
          if L1 >= ml && L0 >= ml
            if perm(i) == 1
              p = ldot(perm, s) / L1;
            else
              p = ldot(q, s) / L0;
            end
          else
            p = ldot(ncl, bal) / (n - 1);
          end
          cv_mat(r_row, k) = abs(yh - ((p >= 0) - (p < 0))) / 2;
        end
        r_row = r_row + 1;
      end
    else
      p = ldot(ncl, ba) / (n - 1);
      cv_mat(r_row, :) = abs(ymat(1, i) - ((p >= 0) - (p < 0))) / 2;
      r_row = r_row + 1;
    end
  end
  cv = zeros(G, 1);
  for k = 1:G
    s = 0;
    for rr = 1:n
      s = s + cv_mat(rr, k);
    end
    cv(k) = s / n;
  end
  % first minimum: leading NaNs skipped, strict improvement, all NaN -> 1
  best = find(~isnan(cv), 1);
  if isempty(best)
    best = 1;
  end
  for k = best + 1:G
    if cv(k) < cv(best)
      best = k;
    end
  end
  perm = P(best, :);
  q = 1 - perm;
  lab = @(m) (m >= 0) - (m < 0);
  sv = [lab(ldot(q, nc .* ba) / ldot(q, nc)); lab(ldot(perm, nc .* ba) / ldot(perm, nc))];
  lc = cats(perm == 0);
  rc = cats(perm == 1);
  li = zeros(n, 1);
  for rr = 1:n
    if rr > 1 && xs(rr) == xs(rr - 1)
      li(rr) = li(rr - 1);
    else
      li(rr) = any(lc == xs(rr));
    end
  end
  r.out = {cv(best), sv, lc, rc, ys(li > 0), ys(li == 0), li, 1 - li, cv};
end

function check_against_reference(f, y, x, ml, quick)
  r = reference(y, x, ml, quick);
  o = cell(1, 9 + quick);
  [o{:}] = f(y, x, ml);
  for k = 1:9
    assert(isequaln(o{k}, r.out{k}) && isequal(size(o{k}), size(r.out{k})), ...
           sprintf('output %d differs from the reference', k));
    assert(isa(o{k}, 'double'));
  end
  if quick
    assert(isequal(o{10}, r.perm_list), 'perm_list differs from the reference');
  end
end

inf9 = repmat({Inf}, 1, 9);

%% The worked node: the exhaustive search keeps category 1 left, the
%% candidate search puts the higher means right.
x = [1; 1; 2; 2; 2; 3; 3];
y = [1; 1; -1; -1; 1; -1; -1];
o = cell(1, 9);
[o{:}] = split_class_cv_enhanced_ext(y, x, int32(1));
assert(isequal(o, {1/7, [1; -1], 1, [2; 3], [1; 1], [-1; -1; 1; -1; -1], ...
                   [1; 1; 0; 0; 0; 0; 0], [0; 0; 1; 1; 1; 1; 1], [2/7; 1; 1/7]}));
% the same observations in another order
o2 = cell(1, 9);
[o2{:}] = split_class_cv_enhanced_ext([-1; -1; 1; 1; -1; 1; -1], [3; 2; 1; 2; 3; 1; 2], int32(1));
assert(isequal(o2, o));

assert(split_class_cv_enhanced_ext(y, x, int32(1)) == 1/7);   % the loss alone
assert(split_class_cv_enhanced_quicker_ext(y, x, int32(1)) == 1/7);
q = cell(1, 10);
[q{:}] = split_class_cv_enhanced_quicker_ext(y, x, int32(1));
assert(isequal(q, {1/7, [-1; 1], [2; 3], 1, [-1; -1; 1; -1; -1], [1; 1], ...
                   [0; 0; 1; 1; 1; 1; 1], [1; 1; 0; 0; 0; 0; 0], [1/7; 2/7], [1 0 0; 1 1 0]}));

% a grouping and its mirror image score alike: the smaller code wins
[l, sv, lc, rc, ~, ~, ~, ~, cv, pl] = split_class_cv_enhanced_quicker_ext([-1; -1; 1; 1; 1], [1; 2; 2; 1; 2], int32(1));
assert(isequal(pl, [0 1; 1 0]) && isequal(cv, [0.6; 0.6]) && l == 0.6);
assert(isequal(lc, 1) && isequal(rc, 2) && isequal(sv, [1; 1]));

%% A NaN x is a category of its own, so every loss is Inf; the first
%% candidate comes back and the NaN rows go right.
[l, sv, lc, rc, yl, yr, li, ri, cv] = split_class_cv_enhanced_ext([1; -1; 1; -1; 1], [2; NaN; 1; 1; 2], int32(1));
assert(l == Inf && all(cv == Inf) && numel(cv) == 3);
assert(isequal(sv, [0; 0]) && isequal(lc, [1; 2]) && isnan(rc) && isequal(ri, [0; 0; 0; 0; 1]));
[l, ~, ~, ~, ~, ~, ~, ~, cv, pl] = split_class_cv_enhanced_quicker_ext([1; 1; -1; -1; 1; -1; -1; 1], [1; 1; 2; 2; 2; 3; 3; NaN], int32(1));
assert(l == Inf && all(cv == Inf) && numel(cv) == rows(pl) && columns(pl) == 4);

%% Guards: single Infs; the candidate search adds perm_list 1 (guard) or 0
%% (no candidate).
cyc = @(K, n) 1 + mod((0:n - 1)', K);
lab = @(n) 1 - 2 * (mod((0:n - 1)', 3) > 0);
guards = {
  [1; -1; 1], [5; 5; 5], int32(1)                 % one distinct value
  [1; -1; 1], [1; 2; 3], int32(2)                 % n = min_length + 1
  [1; -1; 1], [1; 2; 3], int32(2147483647)        % the largest min_length
  zeros(0, 1), zeros(0, 1), int32(1)              % empty
};
for g = 1:rows(guards)
  o = cell(1, 9);
  [o{:}] = split_class_cv_enhanced_ext(guards{g, :});
  assert(isequal(o, inf9), sprintf('guard case %d', g));
  o = cell(1, 10);
  [o{:}] = split_class_cv_enhanced_quicker_ext(guards{g, :});
  assert(isequal(o, [inf9, {1}]), sprintf('guard case %d (candidate search)', g));
end
o = cell(1, 9);
[o{:}] = split_class_cv_enhanced_ext(lab(46), cyc(23, 46), int32(1));   % 23 categories
assert(isequal(o, inf9));
o = cell(1, 10);
[o{:}] = split_class_cv_enhanced_quicker_ext(lab(106), cyc(53, 106), int32(1));   % 53 categories
assert(isequal(o, [inf9, {1}]));
[~, ~, ~, ~, ~, ~, ~, ~, cv] = split_class_cv_enhanced_ext(lab(44), cyc(22, 44), int32(1));
assert(numel(cv) == 2^21 - 1);
[~, ~, ~, ~, ~, ~, ~, ~, cv, pl] = split_class_cv_enhanced_quicker_ext(lab(104), cyc(52, 104), int32(1));
assert(columns(pl) == 52 && rows(pl) == numel(cv) && rows(pl) > 1);
nocand = {
  [1; -1; 1; -1], [1; 1; 2; 2], int32(2)          % three rows left cannot give both sides two
  [1; -1; 1; -1], [4; 3; 2; 1], int32(1)          % one row per category
};
for g = 1:rows(nocand)
  o = cell(1, 10);
  [o{:}] = split_class_cv_enhanced_quicker_ext(nocand{g, :});
  assert(isequal(o, [inf9, {0}]), sprintf('no-candidate case %d', g));
end

%% Random nodes against the reference: -1/+1 labels (the grouped kernel) and
%% other responses, NaN and +-Inf among them (the row-by-row kernel, where
%% 0 * Inf poisons a product and NaN losses meet the choice); NaN and
%% one-row categories,
%% min_length from -1 to 3.
rand('seed', 11);
for trial = 1:60
  K = 2 + floor(rand * 4);
  n = 3 + floor(rand * 14);
  x = floor(rand(n, 1) * K) * 2 - 3;
  if rand < 0.2
    x(1 + floor(rand * n)) = NaN;
  end
  y = 1 - 2 * (rand(n, 1) < rand);
  if trial > 40
    odd = [0.5, NaN, Inf, -Inf];
    y(1 + floor(rand * n)) = odd(1 + mod(trial, 4));
  end
  ml = int32(floor(rand * 5) - 1);
  check_against_reference(@split_class_cv_enhanced_ext, y, x, ml, 0);
  check_against_reference(@split_class_cv_enhanced_quicker_ext, y, x, ml, 1);
end

% Side sums that are a few ulps off 0: 25 * (-7/25) and 23 * (-13/23) are
% not whole numbers in doubles, so their labels are not the tie label.
grp = @(c, p, m) [repmat([c, 1], p, 1); repmat([c, -1], m, 1)];
node = [grp(1, 9, 16); grp(2, 7, 0); grp(3, 5, 18); grp(4, 13, 0); grp(5, 1, 1); grp(6, 0, 1)];
node = node(mod((1:rows(node)) * 37, rows(node)) + 1, :);   % mix the input order
for ml = int32([-1, 1, 5, 20])
  check_against_reference(@split_class_cv_enhanced_ext, node(:, 2), node(:, 1), ml, 0);
  check_against_reference(@split_class_cv_enhanced_quicker_ext, node(:, 2), node(:, 1), ml, 1);
end

%% Errors.
expect_error(@() split_class_cv_enhanced_ext([1; -1; 1], [1; 2], int32(1)), 'splitmex:lengthMismatch');
expect_error(@() split_class_cv_enhanced_quicker_ext([1; -1], [1; 2; 2], int32(1)), 'splitmex:lengthMismatch');
expect_error(@() split_class_cv_enhanced_ext([1; -1], [1; 2], 1), 'splitmex:inputClass');
expect_error(@() split_class_cv_enhanced_ext([1; -1], [1; 2], int32(1)), 'EMLRT:runTime:TooManyOutputArguments', 10);

%% The caller's arrays, and a variable sharing them, are unchanged.
y = [-1; 1; 1; -1; 1; -1];
x = [3; 1; 2; 1; 3; 2];
y0 = [-1; 1; 1; -1; 1; -1];
x0 = [3; 1; 2; 1; 3; 2];
ys = y;
xs = x;
split_class_cv_enhanced_ext(y, x, int32(1));
split_class_cv_enhanced_quicker_ext(y, x, int32(1));
assert(isequal(y, y0) && isequal(x, x0) && isequal(ys, y0) && isequal(xs, x0));
