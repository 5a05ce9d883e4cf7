% Whole calls of split_ext from Octave at n = 1000 and 5000 with 20 and 500
% categories (all nine outputs, min_length 5): time per call. Run with the
% built modules on the path (SPLITMEX_MODULES); optional variables `sizes`
% and `levels` restrict the run.
if ~isempty(getenv('SPLITMEX_MODULES'))
  addpath(getenv('SPLITMEX_MODULES'));
end
if ~exist('sizes', 'var')
  sizes = [1000 5000];
end
if ~exist('levels', 'var')
  levels = [20 500];
end
rand('seed', 42); randn('seed', 42);
for K = levels
  for n = sizes
    x = floor(rand(n, 1) * K);
    y = x * (2 / K) + randn(n, 1);
    reps = max(3, round(1e8 / (n * n)));
    t = bench_time(@split_ext, {y, x, int32(5)}, 9, reps);
    printf('split_ext K = %3d n = %5d: %9.3f ms per call (%d calls)\n', K, n, t * 1e3, reps);
  end
end
