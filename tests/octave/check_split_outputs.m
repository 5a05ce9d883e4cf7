function check_split_outputs(f, cases, label, same)
  % The nine outputs of a continuous search f(y, x, int32(min_length)),
  % for each row of cases: y, x, min_length, then the expected split_loss,
  % side_values, threshold (output 3, and output 4 the same), y_left,
  % y_right, left_ind, right_ind (logical) and GCV_vec. An expected value
  % given as [] (0 x 0) is not checked; zeros(0, 1) is. Values are compared
  % by same (same_bits when not given; exact_bits tells NaNs apart).
  if nargin < 4
    same = @same_bits;
  end
  skip = @(w) isa(w, 'double') && isequal(size(w), [0 0]);
  for k = 1:rows(cases)
    [y, x, L, w_loss, w_sides, w_t, w_yl, w_yr, w_left, w_right, w_gcv] = cases{k, :};
    [loss, sides, t, t2, yl, yr, li, ri, gcv] = f(y, x, int32(L));
    what = sprintf('%s, case %d', label, k);
    assert(skip(w_loss) || same(loss, w_loss), [what ': split_loss']);
    assert(skip(w_sides) || same(sides, w_sides), [what ': side_values']);
    assert(skip(w_t) || same(t, w_t) && same(t2, w_t), [what ': thresholds']);
    assert(skip(w_yl) || same(yl, w_yl), [what ': y_left']);
    assert(skip(w_yr) || same(yr, w_yr), [what ': y_right']);
    assert(skip(w_left) || isequal(li, w_left) && islogical(li), [what ': left_ind']);
    assert(skip(w_right) || isequal(ri, w_right) && islogical(ri), [what ': right_ind']);
    assert(skip(w_gcv) || same(gcv, w_gcv), [what ': GCV_vec']);
  end
end
