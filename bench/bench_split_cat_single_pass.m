% Whole calls of the single-pass categorical splits from Octave at n = 5000
% and 10^6 with K = 10, 1000 and n categories. Run with the built modules on
% the path (SPLITMEX_MODULES); an optional variable `only` ('variance',
% 'entropy' or 'gini') and `sizes` restrict the run (for peak-memory runs).
if ~isempty(getenv('SPLITMEX_MODULES'))
  addpath(getenv('SPLITMEX_MODULES'));
end
if ~exist('only', 'var')
  only = '';
end
if ~exist('sizes', 'var')
  sizes = [5000 1e6];
end
rand('seed', 7);
randn('seed', 7);
mods = {'variance', @split_cart_enhanced_ext
        'entropy',  @split_class_cart_enhanced_ext
        'gini',     @split_class_compete_ext};
for n = sizes
  for K = [10 1000 n]
    if K == n
      x = randperm(n)';
    else
      x = [(1:K)'; 1 + floor(rand(n - K, 1) * K)];
    end
    effect = randn(K, 1);
    e = effect(x) + randn(n, 1);
    for q = 1:rows(mods)
      [name, f] = mods{q, :};
      if ~isempty(only) && ~strcmp(only, name)
        continue;
      end
      % The variance evaluates every cut in two passes over the node: O(K n).
      if strcmp(name, 'variance') && n > 5000 && K > 1000
        continue;
      end
      if strcmp(name, 'variance')
        y = e;
      else
        y = 1 - 2 * (e <= 0);
      end
      % The warm-up call (which loads the module) is also a first timing.
      [t, ~, reps] = bench_time(f, {y, x, 5}, 8, @(once) min(200, max(2, round(0.5 / once))));
      printf('%-31s n = %7d, K = %7d: %10.3f ms per call (%d reps)\n', func2str(f), n, K, 1000 * t, reps);
    end
  end
end
