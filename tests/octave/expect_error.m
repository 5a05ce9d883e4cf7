function expect_error(f, id)
  % Calls f and fails unless it raises an error with identifier id.
  try
    f();
  catch err
    assert(strcmp(err.identifier, id), ...
           sprintf('expected error %s, got %s: %s', id, err.identifier, err.message));
    return;
  end
  error('expect_error:none', 'expected error %s, but the call succeeded', id);
end
