% Whole-call timings of the two continuous classification modules from
% Octave, at n = 1000 and 5000, with 11 and with 12 outputs.
rand('seed', 20261221);
mods = {@split_cont_class_enhanced_ext, @(y, x, m) split_cont_class_enhanced_mse_ext(y, x, double(m))};
names = {'split_cont_class_enhanced_ext', 'split_cont_class_enhanced_mse_ext'};
for n = [1000 5000]
  x = floor(rand(n, 1) * n * 0.8);
  y = 2 * (rand(n, 1) < 0.5 + 0.3 * (x > 0.4 * n)) - 1;
  for q = 1:2
    for wanted = [11 12]
      reps = 20;
      if wanted == 12 && n == 5000
        reps = 5;
      end
      t = bench_time(mods{q}, {y, x, int32(5)}, wanted, reps);
      printf('%-36s n = %4d, %2d outputs: %8.3f ms per call\n', names{q}, n, wanted, 1000 * t);
    end
  end
end
