function check_no_split(f, y, x, ml, nout, what)
  % Every one of the nout outputs of f(y, x, ml) is a single Inf.
  out = cell(1, nout);
  [out{:}] = f(y, x, ml);
  assert(all(cellfun(@(v) isequal(v, Inf), out)), what);
end
