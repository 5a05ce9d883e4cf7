% Whole calls of the grouping searches at n = 5000: the exhaustive search
% with K = 10, 16 and 22 categories and the candidate search with K = 52.
% Run with the built modules on the path (SPLITMEX_MODULES).
if ~isempty(getenv('SPLITMEX_MODULES'))
  addpath(getenv('SPLITMEX_MODULES'));
end
n = 5000;
rand('seed', 7);
cases = {'split_class_cv_enhanced_ext', 10, 20
         'split_class_cv_enhanced_ext', 16, 10
         'split_class_cv_enhanced_ext', 22, 3
         'split_class_cv_enhanced_quicker_ext', 52, 50};
for c = 1:rows(cases)
  [name, K, reps] = cases{c, :};
  x = [(1:K)'; 1 + floor(rand(n - K, 1) * K)];
  share = rand(K, 1);
  y = 1 - 2 * (rand(n, 1) >= share(x));
  f = str2func(name);
  [t, o] = bench_time(f, {y, x, int32(5)}, 9, reps);
  printf('%-38s n = %d, K = %2d: %10.3f ms per call (%d candidates)\n', name, n, K, 1000 * t, numel(o{9}));
end
