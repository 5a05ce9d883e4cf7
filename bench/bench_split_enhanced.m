% Whole-call timings of the categorical leave-one-out regression splits:
% split_enhanced_ext, split_enhanced_ext_bounded and split_enhanced_saved_ext
% at n = 1000 and 5000 with K = 10, 100 and 1000 categories, and a 10-row
% call of the saved build (which must not pay for its whole work area).
% Run with the built modules on the path, e.g.
%   octave --eval "addpath('build/modules'); run('bench/bench_split_enhanced.m')"
% Optional: set `only` to a cell of names and `sizes` to an m x 2 [n K] list
% before running.

if ~exist('only', 'var')
  only = {'split_enhanced_ext', 'split_enhanced_ext_bounded', 'split_enhanced_saved_ext'};
end
if ~exist('sizes', 'var')
  sizes = [1000 10; 1000 100; 1000 1000; 5000 10; 5000 100; 5000 1000];
end

rand('seed', 11);
randn('seed', 11);
for s = 1:rows(sizes)
  n = sizes(s, 1);
  K = sizes(s, 2);
  x = [(0:K-1)'; floor(rand(n - K, 1) * K)];
  effect = randn(K, 1);
  y = effect(x + 1) + randn(n, 1);
  for f = 1:numel(only)
    fn = str2func(only{f});
    fn(y, x, int32(5));  % load the module
    reps = 0;
    t0 = tic;
    while true
      fn(y, x, int32(5));
      reps = reps + 1;
      if toc(t0) > 1 || reps >= 20
        break;
      end
    end
    printf('%-28s n = %5d  K = %5d  %10.3f ms per call (%d calls)\n', only{f}, n, K, 1000 * toc(t0) / reps, reps);
  end
end

% A small call of the saved build: the work area is zeroed lazily, so the
% call costs what it touches.
y = [4; 1; 7; 7; 2; 9; 3; 3; 8; 0];
x = [3; 1; 2; 3; 1; 2; 2; 1; 3; 1];
split_enhanced_saved_ext(y, x, int32(1));
reps = 2000;
t0 = tic;
for r = 1:reps
  split_enhanced_saved_ext(y, x, int32(1));
end
printf('%-28s n = %5d  K = %5d  %10.3f ms per call (%d calls)\n', 'split_enhanced_saved_ext', 10, 3, 1000 * toc(t0) / reps, reps);
