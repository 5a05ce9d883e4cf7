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

% Empty x: two empty columns under both rules, with or without a criterion.
empties = {zeros(0, 1), 1, 0; [], [], 1; zeros(0, 1), zeros(0, 1), 0; [], [], NaN};
for k = 1:rows(empties)
  [l, r] = perform_split_ext(empties{k, :});
  assert(isequal(size(l), [0 1]) && isequal(size(r), [0 1]), sprintf('empty case %d', k));
end

% A threshold from a continuous search: the rows with a NaN x, on neither
% side there, go right here.
y = [1; 5; 2; 7; 3; 9];
x = [0.5; NaN; 2; 1; NaN; 3];
o = cell(1, 9);
[o{:}] = split_cont_enhanced_ext(y, x, int32(1));
[l, r] = perform_split_ext(x, o{3}, 0);
assert(isequal(l, double(o{7})) && isequal(r, double(o{8} | isnan(x))));

% The threshold rule needs a threshold.
expect_error(@() perform_split_ext([1; 2], zeros(0, 1), 0), 'splitmex:emptyCriterion');

% Counts of inputs and outputs.
expect_error(@() perform_split_ext([1; 2], 1), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() perform_split_ext([1; 2], 1, 0, 0), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() perform_split_ext(), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() perform_split_ext([1; 2], 1.5, 0), 'EMLRT:runTime:TooManyOutputArguments', 3);
% The counts are checked before any input is read, inputs first.
expect_error(@() perform_split_ext('a', {}), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() perform_split_ext('a', {}), 'EMLRT:runTime:WrongNumberOfInputs', 3);
expect_error(@() perform_split_ext('a', {}, int8(1)), 'EMLRT:runTime:TooManyOutputArguments', 3);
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

% The search modules name their inputs y, x and min_length, and check them
% in that order, whether or not they copy them first.
y = [1; -1; 1]; x = [1; 2; 1];
bad = {
  @split_enhanced_ext,       {y', x', 1},             'splitmex:inputSize',  'y'
  @split_enhanced_ext,       {y, x', 1},              'splitmex:inputSize',  'x'
  @split_enhanced_ext,       {y, single(x), 1},       'splitmex:inputClass', 'x'
  @split_enhanced_ext,       {y, x, 2},               'splitmex:inputClass', 'min_length'
  @split_class_compete_ext,  {y, x, int32(2)},        'splitmex:inputClass', 'min_length'
  @split_class_compete_ext,  {y, x, [1 1]},           'splitmex:inputSize',  'min_length'
  @split_cont_enhanced_ext,  {'y', x, 1},             'splitmex:inputClass', 'y'
  @split_cont_enhanced_ext,  {y, ones(3, 2), 1},      'splitmex:inputSize',  'x'
  @split_cont_enhanced_ext,  {y, x, 2},               'splitmex:inputClass', 'min_length'
};
for k = 1:rows(bad)
  try
    bad{k, 1}(bad{k, 2}{:});
    error('search case %d: no error', k);
  catch err
    assert(strcmp(err.identifier, bad{k, 3}), sprintf('search case %d: %s', k, err.identifier));
    assert(! isempty(strfind(err.message, ['''' bad{k, 4} ''''])), sprintf('search case %d: %s', k, err.message));
  end
end

% The caller's variables are untouched, and a failed call leaves the next
% one working.
x = [3; 1; 2]; x_copy = x; c = [2; 3];
expect_error(@() perform_split_ext(x, c), 'EMLRT:runTime:WrongNumberOfInputs');
expect_error(@() perform_split_ext(x, zeros(0, 1), 0), 'splitmex:emptyCriterion');
[l, r] = perform_split_ext(x, c, 1);
assert(isequal(x, [3; 1; 2]) && isequal(x_copy, x) && isequal(c, [2; 3]));
assert(isequal(l, [1; 0; 1]) && isequal(r, [0; 1; 0]));

% The modules that may reorder y and x in place work on copies: neither
% the caller's variables nor the variables sharing their data change.
protecting = {
  @split_enhanced_ext, int32(1);  @split_class_cv_enhanced_ext, int32(1)
  @split_class_cv_enhanced_quicker_ext, int32(1);  @split_class_quick_enhanced_ext, int32(1)
  @split_class_quick_enhanced_mse_ext, 1;  @split_cart_enhanced_ext, 1
  @split_class_cart_enhanced_ext, 1;  @split_class_compete_ext, 1
};
for k = 1:rows(protecting)
  y = [1; -1; 1; 1; -1; -1; 1]; x = [3; 1; 2; 3; 1; 2; 0];
  y2 = y; x2 = x;
  protecting{k, 1}(y, x, protecting{k, 2});
  name = func2str(protecting{k, 1});
  assert(isequal(y, [1; -1; 1; 1; -1; -1; 1]) && isequal(y2, y), name);
  assert(isequal(x, [3; 1; 2; 3; 1; 2; 0]) && isequal(x2, x), name);
end

% The per-call work area is released on every path, a failed call
% included: 20 calls of a build with a 1.6 GB block leave no block behind.
function v = mapped_bytes()
  t = regexp(fileread('/proc/self/status'), 'VmSize:\s*(\d+)', 'tokens', 'once');
  v = str2double(t{1}) * 1024;
end
if exist('/proc/self/status', 'file')
  before = mapped_bytes();
  for k = 1:10
    expect_error(@() split_cont_ext_bounded((1:4)', (1:4)', int32(3)), 'Coder:toolbox:eml_min_or_max_varDimZero');
    [~, ~, t] = split_cont_ext_bounded((1:6)', (1:6)', int32(2));
    assert(t == 3.5);
  end
  assert(mapped_bytes() - before < 1e9, 'work area not released');
end

% A large call runs through.
x = (1:200000)';
[l, r] = perform_split_ext(x, 100000.5, 0);
assert(sum(l) == 100000 && isequal(l + r, ones(200000, 1)));

% Every deliverable: its entry name and output count, as the properties
% export reports them and as the frame enforces them (the counts are
% checked before the inputs, so any inputs will do).
modules = {
  'perform_split_ext', 'perform_split', 2
  'split_ext', 'split', 9
  'split_enhanced_ext', 'split_enhanced', 9
  'split_enhanced_ext_bounded', 'split_enhanced', 9
  'split_enhanced_saved_ext', 'split_enhanced_saved', 9
  'split_cont_ext', 'split_cont', 9
  'split_cont_ext_bounded', 'split_cont', 9
  'split_cont_enhanced_ext', 'split_cont_enhanced', 9
  'split_cont_enhanced_ext_bounded', 'split_cont_enhanced', 9
  'split_cont_class_ext', 'split_cont_class', 9
  'split_cont_class_enhanced_ext', 'split_cont_class_enhanced', 12
  'split_cont_class_enhanced_mse_ext', 'split_cont_class_enhanced_mse', 12
  'split_class_cv_ext', 'split_class_cv', 9
  'split_class_cv_enhanced_ext', 'split_class_cv_enhanced', 9
  'split_class_cv_enhanced_quicker_ext', 'split_class_cv_enhanced_quicker', 10
  'split_class_quick_enhanced_ext', 'split_class_quick_enhanced', 9
  'split_class_quick_enhanced_mse_ext', 'split_class_quick_enhanced_mse', 9
  'split_cart_enhanced_ext', 'split_cart_enhanced', 8
  'split_cont_cart_enhanced_ext', 'split_cont_cart_enhanced', 8
  'split_class_cart_enhanced_ext', 'split_class_cart_enhanced', 8
  'split_cont_class_cart_enhanced_ext', 'split_cont_class_cart_enhanced', 8
  'split_class_compete_ext', 'split_class_compete', 8
  'split_cont_class_compete_ext', 'split_cont_class_compete', 8
};
for k = 1:rows(modules)
  [file, entry, n] = modules{k, :};
  p = properties_probe(which(file));
  e = p.EntryPoints;
  assert(strcmp(e.Name, entry) && e.NumberOfInputs == 3 && e.NumberOfOutputs == n, file);
  assert(isequal(e.ConstantInputs, false(1, 3)), file);
  f = str2func(file);
  expect_error(@() f('y', {}, []), 'EMLRT:runTime:TooManyOutputArguments', n + 1);
  expect_error(@() f('y', {}, [], 0), 'EMLRT:runTime:WrongNumberOfInputs');
end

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
