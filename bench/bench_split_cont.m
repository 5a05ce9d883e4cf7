% Whole calls of split_cont_ext and split_cont_ext_bounded from Octave at
% n = 1000 and 5000 (all nine outputs, min_length 5): time per call. Run
% with the built modules on the path (SPLITMEX_MODULES); optional variables
% `only` ('checked' or 'bounded') and `sizes` restrict the run (for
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
mods = {'checked', @split_cont_ext
        'bounded', @split_cont_ext_bounded};
for n = sizes
  x = round(randn(n, 1) * 1000) / 100;
  y = 2 * x + randn(n, 1);
  reps = max(3, round(2e9 / n^2.5));
  for q = 1:rows(mods)
    [name, f] = mods{q, :};
    if ~isempty(only) && ~strcmp(only, name)
      continue;
    end
    t = bench_time(f, {y, x, int32(5)}, 9, reps);
    printf('%-24s n = %5d: %9.3f ms per call (%d calls)\n', func2str(f), n, t * 1e3, reps);
  end
end
