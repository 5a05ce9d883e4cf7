function h = bin_ent_me(p)
  % Binary entropy of the share p (a scalar), 0 at 0 and 1.
  if p == 0 || p == 1
    h = 0;
  else
    h = (-p * log2_me(p)) - (1 - p) * log2_me(1 - p);
  end
end
