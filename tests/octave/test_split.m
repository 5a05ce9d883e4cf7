% split_ext, called as a user would: hand-derived nodes, the no-split
% result, the errors, and a step-by-step search written here (category
% table re-sorted per held-out observation, side vectors gathered by
% membership) that every output must match bit for bit on random nodes.
1;

function [best_j, m_l, m_r] = ref_search(yr, xr, ordered, counts, means, L, divisor)
  K = numel(ordered);
  best = Inf; best_j = 0; m_l = NaN; m_r = NaN;
  for j = 1:K - 1
    num = 0; den = 0;
    for k = 1:j
      num = num + counts(k) * means(k); den = den + counts(k);
    end
    ml = num / den;
    num = 0; den = 0;
    for k = j + 1:K
      num = num + counts(k) * means(k); den = den + counts(k);
    end
    mr = num / den;
    yl = yr(ismember(xr, ordered(1:j)));
    yrr = yr(ismember(xr, ordered(j + 1:K)));
    sl = 0;
    for v = yl'
      sl = sl + (v - ml) * (v - ml);
    end
    sr = 0;
    for v = yrr'
      sr = sr + (v - mr) * (v - mr);
    end
    crit = (sl + sr) / divisor;
    if best > crit && numel(yl) >= L && numel(yrr) >= L
      best = crit; best_j = j; m_l = ml; m_r = mr;
    end
  end
end

function out = ref_split(y, x, L)
  n = numel(y);
  cats = unique(x);
  K = numel(cats);
  avg = zeros(K, 1); cnt = zeros(K, 1);
  for t = 1:K
    members = y(x == cats(t));
    s = 0;
    for v = members'
      s = s + v;
    end
    avg(t) = s / numel(members);
    cnt(t) = numel(members);
  end
  g = zeros(n, 1); total = 0;
  for i = 1:n
    h = find(cats == x(i), 1);
    others = y; others(i) = [];
    s = 0;
    for v = others'
      s = s + v;
    end
    mean_others = s / (n - 1);
    if cnt(h) - 1 <= 0
      p = mean_others;
    else
      a = avg; c = cnt;
      a(h) = (cnt(h) * avg(h) - y(i)) * (1 / (cnt(h) - 1));
      c(h) = cnt(h) - 1;
      [~, o] = sort(a);   % stable, NaN last
      xr = x; xr(i) = [];
      [j, ml, mr] = ref_search(others, xr, cats(o), c(o), a(o), L, n - 1);
      if j == 0
        p = mean_others;
      elseif any(cats(o(1:j)) == x(i))
        p = ml;
      else
        p = mr;
      end
    end
    g(i) = (y(i) - p) * (y(i) - p);
    total = g(i) + total;
  end
  [~, o] = sort(avg);
  [j, ml, mr] = ref_search(y, x, cats(o), cnt(o), avg(o), L, n);
  left = ismember(x, cats(o(1:j)));
  if j == 0 || ~any(left)
    out = {Inf, [Inf; Inf], Inf, Inf, Inf, Inf, Inf, Inf, Inf};
    return;
  end
  right = ismember(x, cats(o(j + 1:end)));
  out = {total / sum(g > 0), [ml; mr], cats(o(1:j)), cats(o(j + 1:end)), y(left), y(right), ...
         double(left), double(right), g};
end

same = @same_bits;
outs = cell(1, 9);

% A worked node: categories 1 {1, 2}, 2 {10, 11}, 3 {6} ordered 1 3 2; two
% full-sample candidates tie at 14.5 and the smaller wins; the singleton is
% predicted by the mean of the others (residual 0, not counted in output 1).
[outs{:}] = split_ext([1; 2; 10; 11; 6], [1; 1; 2; 2; 3], int32(1));
want = {22.5 / 4, [1.5; 9], 1, [3; 2], [1; 2], [10; 11; 6], [1; 1; 0; 0; 0], [0; 0; 1; 1; 1], [9; 2.25; 2.25; 9; 0]};
check_same_outputs(outs, want, 'worked node');

% n = 2 min_length: no leave-one-out search takes a candidate, so each
% response is predicted by the left-to-right sum of the other three over 3
% (here never the bits of the mean of all times n, less y_i, over n - 1).
y = [0.63; 1.67; 12.26; 19.24];
r = zeros(4, 1);
for i = 1:4
  others = y; others(i) = [];
  r(i) = y(i) - lr_sum(others) / 3;
end
[outs{:}] = split_ext(y, [1; 1; 2; 2], int32(2));
want = {lr_sum(r .* r) / 4, [lr_sum(y(1:2)) / 2; lr_sum(y(3:4)) / 2], 1, 2, y(1:2), y(3:4), ...
        [1; 1; 0; 0], [0; 0; 1; 1], r .* r};
check_same_outputs(outs, want, 'n = 2 min_length');

% No split: every output a single Inf, output 2 [Inf; Inf].
nosplit = {Inf, [Inf; Inf], Inf, Inf, Inf, Inf, Inf, Inf, Inf};
nodes = {
  [1; 2; 3; 4], [5; 5; 5; 5], 1            % one category
  [1; 2; 3], [1; 2; 3], 2                  % n = min_length + 1
  [1; 2; 3; 4], [1; 2; 1; 2], intmax('int32')
  [1; 2; 3; 4; 5], (1:5)', 3               % no candidate meets min_length
  [1; 2; Inf; 4], [1; 1; 2; 2], 1          % a non-finite response
  [1; 2; -Inf; 4], [1; 1; 2; 2], 1
  [1; 2; 3], [NaN; NaN; NaN], 1            % every x NaN
  [1; 2; 3], [4; 4; 4; 4], 1               % lengths differ, guard fails
};
for k = 1:rows(nodes)
  [y, x, L] = nodes{k, :};
  [outs{:}] = split_ext(y, x, int32(L));
  check_same_outputs(outs, nosplit, sprintf('no-split node %d', k));
end

% Random nodes against the step-by-step search.
rand('seed', 5);
for trial = 1:40
  n = 2 + mod(trial * 3, 18);
  L = mod(trial, 4);
  x = floor(rand(n, 1) * (2 + mod(trial, 5)));
  if mod(trial, 2)
    y = floor(rand(n, 1) * 4);
  else
    y = rand(n, 1) * 30 - 5;
  end
  want = ref_split(y, x, L);
  [outs{:}] = split_ext(y, x, int32(L));
  check_same_outputs(outs, want, sprintf('trial %d', trial));
end

% Errors.
expect_error(@() split_ext([1; 2; 3; 4], [1; NaN; 2; 2], int32(1)), 'Coder:MATLAB:innerdim');
expect_error(@() split_ext([1; 2; 3], [1; 2; 2; 1], int32(1)), 'splitmex:indexOutOfRange');
expect_error(@() split_ext([1; 2; 3; 4], [1; 2; 2], int32(1)), 'splitmex:dimensionMismatch');
expect_error(@() split_ext([1; 2; 3], [1; 2; 3], 1), 'splitmex:inputClass');
assert(same(split_ext([1; 2; 10; 11; 6], [1; 1; 2; 2; 3], int32(1)), 22.5 / 4));
