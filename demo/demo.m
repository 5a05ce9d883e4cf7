% A short tour: apply a split to a predictor column.
x = [0.5; 2; NaN; 1.5; 3];
[left, right] = perform_split_ext(x, 1.5, 0);
printf('threshold 1.5 on x = [%s]\n', num2str(x'));
printf('  left  = [%s]\n  right = [%s]\n', num2str(left'), num2str(right'));
cats = [3; 1; NaN; 3; 2];
[left, right] = perform_split_ext(cats, [1; 3], 1);
printf('categories {1, 3} go left on x = [%s]\n', num2str(cats'));
printf('  left  = [%s]\n  right = [%s]\n', num2str(left'), num2str(right'));
if exist('split_cont_enhanced_ext', 'file') == 3
  y = [1; 2; 3; 10; 11; 12];
  [loss, side_values, t] = split_cont_enhanced_ext(y, (1:6)', int32(2));
  printf('split_cont_enhanced_ext: threshold %g, side means [%g %g], leave-one-out loss %g\n', ...
         t, side_values(1), side_values(2), loss);
end
