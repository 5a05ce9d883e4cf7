% Whole calls of split_cont_class_ext from Octave at n = 1000 and 5000 (all
% nine outputs, min_length 5, -1/+1 labels): time per call. Run with the
% built modules on the path (SPLITMEX_MODULES); an optional variable `sizes`
% restricts the run.
if ~isempty(getenv('SPLITMEX_MODULES'))
  addpath(getenv('SPLITMEX_MODULES'));
end
if ~exist('sizes', 'var')
  sizes = [1000 5000];
end
randn('seed', 42);
for n = sizes
  x = round(randn(n, 1) * 1000) / 100;
  y = 2 * ((x + randn(n, 1)) > 0) - 1;
  reps = max(3, round(2e8 / n^2));
  t = bench_time(@split_cont_class_ext, {y, x, int32(5)}, 9, reps);
  printf('split_cont_class_ext n = %5d: %9.3f ms per call (%d calls)\n', n, t * 1e3, reps);
end
