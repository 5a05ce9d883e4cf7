% Whole calls of the ordered-category classification splits from Octave at
% n = 5000 with K = 10, 500 and 2500 categories. Run with the built modules
% on the path (SPLITMEX_MODULES); an optional variable `Ks` restricts the
% category counts and `reps` the calls per figure (for peak-memory runs).
if ~isempty(getenv('SPLITMEX_MODULES'))
  addpath(getenv('SPLITMEX_MODULES'));
end
if ~exist('Ks', 'var')
  Ks = [10 500 2500];
end
if ~exist('reps', 'var')
  reps = 0;
end
rand('seed', 11);
n = 5000;
mods = {'split_class_quick_enhanced_ext',     @split_class_quick_enhanced_ext,     int32(1)
        'split_class_quick_enhanced_mse_ext', @split_class_quick_enhanced_mse_ext, 1};
for K = Ks
  % Every category present, the others at random; each category its own
  % chance of label +1.
  x = [(1:K)'; 1 + floor(rand(n - K, 1) * K)] * 1.5;
  p = rand(K, 1);
  y = 2 * (rand(n, 1) < p(round(x / 1.5))) - 1;
  for q = 1:rows(mods)
    [name, f, ml] = mods{q, :};
    once = bench_time(f, {y, x, ml}, 9, 1);
    calls = reps;
    if calls == 0
      calls = max(1, min(200, floor(1 / max(once, 1e-6))));
    end
    [per_call, r] = bench_time(f, {y, x, ml}, 9, calls);
    printf('%-36s n = %d  K = %4d  %9.3f ms per call (%d calls), split_loss %.6f\n', ...
           name, n, K, 1e3 * per_call, calls, r{1});
  end
end
