function r = exact_bits(a, b)
  % Same class, shape and every bit, the sign and payload of a NaN included.
  bits = @(v) typecast(double(v(:)), 'uint64');
  r = isequal(size(a), size(b)) && strcmp(class(a), class(b)) && isequal(bits(a), bits(b));
end
