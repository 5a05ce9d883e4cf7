% split_cont_class_enhanced_ext as a user calls it, and both continuous
% classification modules against a step-by-step search written here.
1;

function c = gain_curve(v)
  m = numel(v);
  s = (v + 1) / 2;
  h0 = bin_ent_me(lr_sum(s) / m);
  c = zeros(m - 1, 1);
  for k = 1:m-1
    hl = bin_ent_me(1 - lr_sum(s(1:k)) / k);
    hr = bin_ent_me(1 - lr_sum(s(k+1:m)) / (m - k));
    c(k) = (h0 - (k / m) * hl) - ((m - k) / m) * hr;
  end
end

function idx = first_max(v)
  idx = 1;
  i0 = find(~isnan(v), 1);
  if isempty(i0)
    return;
  end
  idx = i0;
  for q = i0+1:numel(v)
    if v(q) > v(idx)
      idx = q;
    end
  end
end

function l = majority(v)
  mm = lr_sum(v) / numel(v);
  l = (mm >= 0) - (mm < 0);
end

function [idx, pen] = choose(curve, w, k0, count)
  pen = zeros(count, 1);
  for j = 1:count
    k = k0 + j - 1;
    pen(j) = curve(k) - (w(k) == w(k+1)) * 1e10;
  end
  idx = first_max((1:count)' * 2^-52 + pen);
end

function r = oracle(y, x, ml, share_error)
  % The search step by step: ml a double, positions truncated (whole
  % numbers give the int32 positions).
  n = numel(y);
  [~, i1] = sort(y);
  [~, i2] = sort(x(i1));
  ind = i1(i2);
  ys = y(ind);
  xs = x(ind);
  m = n - 1;
  k0 = fix(ml);
  rows = fix(m - ml) - k0 + 1;
  loss = zeros(n, 1);
  mat = zeros(rows, n);
  for i = 1:n
    keep = [1:i-1, i+1:n];
    yr = ys(keep);
    xr = xs(keep);
    if i == 1 || ~(ys(i) == ys(i-1))
      curve = gain_curve(yr);
    end
    [idx, mat(:, i)] = choose(curve, xr, k0, rows);
    k = fix(idx + ml - 1);
    t = (xr(k) + xr(k+1)) / 2;
    if xs(i) <= t
      side = yr(1:k);
    else
      side = yr(k+1:m);
    end
    if share_error
      e = (ys(i) + 1) / 2 - lr_sum((side + 1) / 2) / numel(side);
      loss(i) = e * e;
    else
      loss(i) = abs(ys(i) - majority(side)) / 2;
    end
  end
  [best, gain_vec] = choose(gain_curve(ys), xs, k0, fix(n - ml) - k0 + 1);
  k = fix(best + ml - 1);
  t = (xs(k) + xs(k+1)) / 2;
  gcv = zeros(n, 1);
  gcv(ind) = loss;
  r = {lr_sum(loss) / n, [majority(ys(1:k)); majority(ys(k+1:n))], t, t, y(x < t), y(x >= t), ...
       x < t, x >= t, gcv, gain_vec, best, mat};
end

function check_against_oracle(f, share_error, to_ml, seed)
  rand('seed', seed);
  for iter = 1:90
    n = 2 + floor(rand() * 11);
    mix = mod(iter, 6);
    if mix == 0
      y = ones(n, 1);
    elseif mix == 1
      y = -ones(n, 1); y(1 + floor(rand() * n)) = 1;
    elseif mix == 5
      y = double(rand(n, 1) < 0.5);            % 0/1 labels
      if rand() < 0.3, y(1 + floor(rand() * n)) = NaN; end
    else
      y = 2 * (rand(n, 1) < 0.5) - 1;
    end
    if mod(iter, 3) == 0
      x = round(rand(n, 1) * 10) / 2 - 2;
    else
      x = floor(rand(n, 1) * 3);               % repeated values
    end
    if mod(iter, 4) == 0
      x(rand(n, 1) < 0.25) = NaN;
    end
    max_ml = floor((n - 1) / 2);
    if max_ml < 1
      continue;
    end
    ml = 1 + floor(rand() * max_ml);
    if share_error && rand() < 0.4 && ml + 0.6 <= (n - 1) - (ml + 0.6)
      ml = ml + 0.6;
    end
    got = cell(1, 12);
    [got{:}] = f(y, x, to_ml(ml));
    want = oracle(y, x, ml, share_error);
    check_same_outputs(got, want, sprintf('iter %d (n = %d, ml = %g)', iter, n, ml));
  end
end

f = @split_cont_class_enhanced_ext;

% Both modules, both paths (-1/+1 labels; 0/1 and NaN labels), against the
% step-by-step search.
check_against_oracle(f, false, @int32, 1);
check_against_oracle(@split_cont_class_enhanced_mse_ext, true, @double, 2);

% [-1 -1 1 1] at x = 1..4: the pure middle cut; dropping row 3 puts its x on
% the pass's threshold, where it is predicted by the (all -1) left side.
[loss, labels, t, t2, y_left, y_right, left_ind, right_ind, gcv, gain_vec, best, mat] = ...
    f([-1; -1; 1; 1], [1; 2; 3; 4], int32(1));
assert(loss == 0.25 && isequal(labels, [-1; 1]) && t == 2.5 && t2 == 2.5);
assert(isequal(y_left, [-1; -1]) && isequal(y_right, [1; 1]));
assert(islogical(left_ind) && isequal(left_ind, logical([1; 1; 0; 0])) && isequal(right_ind, ~left_ind));
assert(isequal(gcv, [0; 0; 1; 0]) && gain_vec(2) == 1 && best == 2 && isequal(size(mat), [2 4]));

% Exactly equal gains: the later cut.
[~, ~, t, ~, ~, ~, ~, ~, ~, gain_vec, best] = f([1; -1; -1; 1], [1; 2; 3; 4], int32(1));
assert(gain_vec(1) == gain_vec(3) && best == 3 && t == 3.5);

% One x value: the threshold is that x, nothing is left of it.
[~, ~, t, ~, y_left, y_right, left_ind, right_ind] = f([-1; 1; -1; 1; 1], 2 * ones(5, 1), int32(2));
assert(t == 2 && isempty(y_left) && numel(y_right) == 5 && ~any(left_ind) && all(right_ind));

% n = 2 min_length + 1: one row of leave-one-out gains.
[~, ~, ~, ~, ~, ~, ~, ~, ~, gain_vec, ~, mat] = f([1; -1; 1; -1; -1], [5; 4; 3; 2; 1], int32(2));
assert(isequal(size(mat), [1 5]) && numel(gain_vec) == 2);

% Fewer outputs: the same values, no matrix.
y = [1; -1; -1; 1; 1; -1; 1; 1]; x = [5; 3; 3; 8; 1; 2; 7; 3];
all12 = cell(1, 12); [all12{:}] = f(y, x, int32(2));
few = cell(1, 11); [few{:}] = f(y, x, int32(2));
check_same_outputs(all12, few, 'eleven outputs against twelve');
assert(f(y, x, int32(2)) == all12{1});

% Errors.
expect_error(@() f([1; -1; 1], [1; 2; 3; 4], int32(1)), 'splitmex:lengthMismatch');
expect_error(@() f([1; -1; 1; 1], [1; 2; 3; 4], int32(0)), 'splitmex:minLength');
expect_error(@() f([1; -1; 1; 1], [1; 2; 3; 4], int32(-2)), 'splitmex:minLength');
expect_error(@() f([1; -1; 1; 1], [1; 2; 3; 4], int32(2)), 'Coder:toolbox:eml_min_or_max_varDimZero');
expect_error(@() f(zeros(0, 1), zeros(0, 1), int32(1)), 'Coder:toolbox:eml_min_or_max_varDimZero');
