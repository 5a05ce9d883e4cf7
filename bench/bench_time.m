function [t, out, reps] = bench_time(f, args, nout, reps)
  % Seconds per call of f(args{:}) asking for nout outputs, over reps timed
  % calls after one warm-up call (which loads the module). reps may be a
  % function of the seconds the warm-up call took (the count it gave is
  % returned). out holds the outputs of the last call.
  out = cell(1, nout);
  t0 = tic;
  [out{:}] = f(args{:});  % warm-up
  if is_function_handle(reps)
    reps = reps(toc(t0));
  end
  t0 = tic;
  for r = 1:reps
    [out{:}] = f(args{:});
  end
  t = toc(t0) / reps;
end
