% The fixed-result grouping split: every call that passes the input checks
% gives the same nine outputs, whatever the node.
cyc = 1 + mod((0:45)', 23);
nodes = {
  [1; 1; -1; -1; 1; -1; -1], [1; 1; 2; 2; 2; 3; 3], int32(1)   % a node with a best grouping
  [1; -1], [2; 2], int32(1)                                    % constant x
  ones(46, 1), cyc, int32(1)                                   % 23 categories
  [1; -1; 1], [1; NaN; 2], int32(1)                            % NaN in x
  [1; -1; 1], [1; 2; 3], int32(50)                             % min_length above the node
  [1; -1; 1], [1; 2], int32(1)                                 % different lengths
  zeros(0, 1), zeros(0, 1), int32(0)                           % empty
};
for g = 1:rows(nodes)
  o = cell(1, 9);
  [o{:}] = split_class_cv_ext(nodes{g, :});
  assert(isequal(o, {Inf, Inf, Inf, Inf, Inf, Inf, true, true, Inf}), sprintf('node %d', g));
  for k = [1:6, 9]
    assert(isa(o{k}, 'double') && isequal(size(o{k}), [1 1]), sprintf('node %d output %d', g, k));
  end
  assert(islogical(o{7}) && islogical(o{8}), sprintf('node %d: indicators must be logical', g));
end

% one output when none is asked for
assert(isequal(split_class_cv_ext([1; -1], [1; 2], int32(1)), Inf));

% the input checks still apply
expect_error(@() split_class_cv_ext([1; -1], [1; 2], 1), 'splitmex:inputClass');
expect_error(@() split_class_cv_ext([1; -1], [1; 2]), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() split_class_cv_ext([1; -1], [1; 2], int32(1)), 'EMLRT:runTime:TooManyOutputArguments', 10);
