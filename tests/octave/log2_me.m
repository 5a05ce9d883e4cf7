function l = log2_me(x)
  % log2 of a scalar from mantissa and exponent.
  if x == 0
    l = -Inf;
    return;
  end
  [f, e] = log2(x);
  if f < 0
    l = NaN;  % the real logarithm of a negative number, not a complex one
  elseif f == 0.5
    l = e - 1;
  else
    l = log(f) / 0.6931471805599453 + e;
  end
end
