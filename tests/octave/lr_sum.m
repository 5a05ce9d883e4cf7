function s = lr_sum(v)
  % Left-to-right sum from 0, the order the searches add in.
  s = 0;
  for i = 1:numel(v)
    s = s + v(i);
  end
end
