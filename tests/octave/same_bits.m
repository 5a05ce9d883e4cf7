function r = same_bits(a, b)
  % Same class, shape and bits; any NaN equals any NaN (which NaN an
  % operation propagates is not a result), -0 and +0 differ.
  r = isequal(size(a), size(b)) && strcmp(class(a), class(b));
  if r
    na = isnan(double(a(:))); nb = isnan(double(b(:)));
    r = isequal(na, nb) && isequal(typecast(double(a(~na)), 'uint64'), typecast(double(b(~nb)), 'uint64'));
  end
end
