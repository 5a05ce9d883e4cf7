function check_same_outputs(got, want, what)
  % Outputs 1..numel(want) of the cell got equal those of want by same_bits.
  for k = 1:numel(want)
    assert(same_bits(got{k}, want{k}), sprintf('%s: output %d', what, k));
  end
end
