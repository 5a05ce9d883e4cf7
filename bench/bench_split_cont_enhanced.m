% Whole calls of split_cont_enhanced_ext and split_cont_enhanced_ext_bounded
% from Octave at n = 1000 and 5000 (all nine outputs, min_length 5): time
% per call and per held-out row x cut update (n x (n - 2) of them). Run
% with the built modules on the path (SPLITMEX_MODULES); an optional
% variable `only` ('plain' or 'bounded') and `sizes` restrict the run (for
% peak-memory runs).
if ~isempty(getenv('SPLITMEX_MODULES'))
  addpath(getenv('SPLITMEX_MODULES'));
end
if ~exist('only', 'var')
  only = '';
end
if ~exist('sizes', 'var')
  sizes = [1000 5000];
end
randn('seed', 42);
mods = {'plain',   @split_cont_enhanced_ext
        'bounded', @split_cont_enhanced_ext_bounded};
for n = sizes
  y = randn(n, 1);
  x = randn(n, 1);
  reps = max(3, round(2e8 / n^2));
  for q = 1:rows(mods)
    [name, f] = mods{q, :};
    if ~isempty(only) && ~strcmp(only, name)
      continue;
    end
    t = bench_time(f, {y, x, int32(5)}, 9, reps);
    printf('%-32s n = %5d: %8.3f ms per call, %6.3f ns per update (%d calls)\n', ...
           func2str(f), n, t * 1e3, t / (n * (n - 2)) * 1e9, reps);
  end
end
