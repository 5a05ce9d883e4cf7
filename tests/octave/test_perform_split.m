% perform_split_ext and the module frame, called as a user would.

% The two rules.
[l, r] = perform_split_ext([3; 1; NaN; 3], [1; 3], 1);
assert(isequal(l, [1; 1; 0; 1]) && isequal(r, [0; 0; 1; 0]));
assert(strcmp(class(l), 'double') && strcmp(class(r), 'double'));
[l, r] = perform_split_ext([0.5; 2; NaN; 1.5], 1.5, 0);
assert(isequal(l, [1; 0; 0; 0]) && isequal(r, [0; 1; 1; 1]));
cases = {
  % x                 criterion    cat_var  left          right
  [0.5; 2],           [1.5; 99],   0,       [1; 0],       [0; 1]
  [0.5; 2],           1.5,         NaN,     [1; 0],       [0; 1]
  [1; 1.5],           1.5,         2,       [1; 0],       [0; 1]
  [-1; 0; 1],         NaN,         0,       [0; 0; 0],    [1; 1; 1]
  [1; 2],             zeros(0, 1), 1,       [0; 0],       [1; 1]
  [1; 2],             [],          1,       [0; 0],       [1; 1]
  [Inf; -Inf; 2],     [Inf; 2],    1,       [1; 0; 1],    [0; 1; 0]
  [Inf; -Inf; 2],     Inf,         0,       [0; 1; 1],    [1; 0; 0]
};
for k = 1:rows(cases)
  [x, c, v, el, er] = cases{k, :};
  [l, r] = perform_split_ext(x, c, v);
  assert(isequal(l, el) && isequal(r, er), sprintf('case %d', k));
end

% Empty x: two empty columns under both rules.
[l, r] = perform_split_ext(zeros(0, 1), 1, 0);
assert(isequal(size(l), [0 1]) && isequal(size(r), [0 1]));
[l, r] = perform_split_ext([], [], 1);
assert(isequal(size(l), [0 1]) && isequal(size(r), [0 1]));

% The threshold rule needs a threshold.
expect_error(@() perform_split_ext([1; 2], zeros(0, 1), 0), 'splitmex:emptyCriterion');

% Counts of inputs and outputs.
expect_error(@() perform_split_ext([1; 2], 1), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() perform_split_ext([1; 2], 1, 0, 0), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() perform_split_ext(), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() perform_split_ext([1; 2], 1.5, 0), 'EMLRT:runTime:TooManyOutputArguments', 3);
% No output wanted: output 1 is still returned (as ans).
perform_split_ext([1; 2], 1.5, 0);
assert(isequal(ans, [1; 0]));

% Class and shape refusals name the argument.
bad = {
  {[1 2], 1, 0},                   'splitmex:inputSize',  'x'
  {ones(2), 1, 0},                 'splitmex:inputSize',  'x'
  {[1; 2], [1 2], 1},              'splitmex:inputSize',  'split_criterion'
  {[1; 2] + 1i, 1, 0},             'splitmex:inputClass', 'x'
  {sparse([1; 2]), 1, 0},          'splitmex:inputClass', 'x'
  {single([1; 2]), 1, 0},          'splitmex:inputClass', 'x'
  {int32([1; 2]), 1, 0},           'splitmex:inputClass', 'x'
  {[true; false], 1, 0},           'splitmex:inputClass', 'x'
  {'ab', 1, 0},                    'splitmex:inputClass', 'x'
  {[1; 2], {1}, 0},                'splitmex:inputClass', 'split_criterion'
  {[1; 2], 1, int32(0)},           'splitmex:inputClass', 'cat_var'
  {[1; 2], 1, [0 1]},              'splitmex:inputSize',  'cat_var'
  {[1; 2], 1, []},                 'splitmex:inputSize',  'cat_var'
  {[1; 2], 1, 1i},                 'splitmex:inputClass', 'cat_var'
  {zeros(1, 0), 1, 0},             'splitmex:inputSize',  'x'
};
for k = 1:rows(bad)
  args = bad{k, 1};
  try
    perform_split_ext(args{:});
    error('case %d: no error', k);
  catch err
    assert(strcmp(err.identifier, bad{k, 2}), sprintf('case %d: %s', k, err.identifier));
    assert(! isempty(strfind(err.message, ['''' bad{k, 3} ''''])), sprintf('case %d: %s', k, err.message));
  end
end

% The caller's variables are untouched, and a failed call leaves the next
% one working.
x = [3; 1; 2]; x_copy = x; c = [2; 3];
expect_error(@() perform_split_ext(x, c), 'EMLRT:runTime:WrongNumberOfInputs');
[l, r] = perform_split_ext(x, c, 1);
assert(isequal(x, [3; 1; 2]) && isequal(x_copy, x) && isequal(c, [2; 3]));
assert(isequal(l, [1; 0; 1]) && isequal(r, [0; 1; 0]));

% A large call runs through.
x = (1:200000)';
[l, r] = perform_split_ext(x, 100000.5, 0);
assert(sum(l) == 100000 && isequal(l + r, ones(200000, 1)));

% The properties export.
p = properties_probe(which('perform_split_ext'));
assert(isequal(fieldnames(p), {'Version'; 'ResolvedFunctions'; 'EntryPoints'; 'CoverageInfo'}));
assert(strcmp(p.Version, '8.3.0.532 (R2014a)'));
assert(isequal(fieldnames(p.ResolvedFunctions), {'context'; 'name'; 'dominantType'; 'resolved'; ...
                                                 'fileTimeLo'; 'fileTimeHi'; 'mFileTimeLo'; 'mFileTimeHi'}));
e = p.EntryPoints;
assert(strcmp(e.Name, 'perform_split') && e.NumberOfInputs == 3 && e.NumberOfOutputs == 2);
assert(islogical(e.ConstantInputs) && isequal(e.ConstantInputs, false(1, 3)));
assert(isempty(p.CoverageInfo));
