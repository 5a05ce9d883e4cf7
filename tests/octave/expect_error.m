function expect_error(f, id, nout)
  % Calls f and fails unless it raises an error with identifier id. With
  % nout, f is called for nout outputs (to test the count of outputs).
  try
    if nargin < 3
      f();
    else
      out = cell(1, nout);
      [out{:}] = f();
    end
  catch err
    assert(strcmp(err.identifier, id), ...
           sprintf('expected error %s, got %s: %s', id, err.identifier, err.message));
    return;
  end
  error('expect_error:none', 'expected error %s, but the call succeeded', id);
end
