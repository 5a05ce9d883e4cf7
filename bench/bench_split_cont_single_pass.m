% Whole-call timings of the single-pass continuous splits from Octave:
% split_cont_cart_enhanced_ext (variance) at n = 1000 and 5000, the entropy
% and corrected-Gini modules also at n = 1e6. Run with the built modules on
% the path, e.g.
%   octave --eval "addpath('<build>/modules'); run('bench/bench_split_cont_single_pass.m')"
rand('seed', 42);
randn('seed', 42);
cases = {@split_cont_cart_enhanced_ext, 'variance', [1000, 5000]; ...
         @split_cont_class_cart_enhanced_ext, 'entropy', [1000, 5000, 1e6]; ...
         @split_cont_class_compete_ext, 'gini', [1000, 5000, 1e6]};
for c = 1:rows(cases)
  f = cases{c, 1};
  for n = cases{c, 3}
    x = randn(n, 1);
    if strcmp(cases{c, 2}, 'variance')
      y = 2 * x + randn(n, 1);
    else
      y = 2 * ((x + randn(n, 1)) > 0) - 1;
    end
    reps = max(3, min(200, round(2e6 / n)));
    per_call = bench_time(f, {y, x, 5}, 8, reps);  % after a call that loads the module
    printf('%-9s n = %7d: %10.3f ms per call (%d calls)\n', cases{c, 2}, n, 1e3 * per_call, reps);
  end
end
