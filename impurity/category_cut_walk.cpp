#include "impurity/category_cut_walk.hpp"

#include <cmath>

#include "common/radix_sortrows.hpp"
#include "common/sort_key.hpp"

namespace splitmex {
namespace category_walk {

bool build_node(const Call& c, double min_length, Node& node) {
  const int32_t n = c.in1.n;
  node.n = n;
  node.n_d = static_cast<double>(n);

  // Step 1: the rows sorted by x then y, into the node's own copies (the
  // caller's y and x are never written).
  {
    // Ascending by x, then by y, NaN last within each key, rows equal in
    // both in input order.
    std::vector<uint64_t> kx(static_cast<size_t>(n)), ky(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      kx[static_cast<size_t>(i)] = nan_last_key(c.in2.data[i]);
      ky[static_cast<size_t>(i)] = nan_last_key(c.in1.data[i]);
    }
    const std::vector<int32_t> perm = radix_sortrows_perm(n, {kx.data(), ky.data()});
    node.ys.resize(static_cast<size_t>(n));
    node.xs.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const int32_t p = perm[static_cast<size_t>(i)];
      node.ys[static_cast<size_t>(i)] = c.in1.data[p];
      node.xs[static_cast<size_t>(i)] = c.in2.data[p];
    }
  }
  const std::vector<double>& ys = node.ys;
  const std::vector<double>& xs = node.xs;

  // Step 2: the categories, ascending: each run of equal sorted x values
  // (-0 and +0 equal) once, with the run's first value; each NaN a category
  // of its own that no row matches.
  std::vector<double> cat_vals, n_cat, block_avg;
  std::vector<int32_t> run_start;
  for (int32_t i = 0; i < n;) {
    const double v = xs[static_cast<size_t>(i)];
    cat_vals.push_back(v);
    if (std::isnan(v)) {
      run_start.push_back(-1);
      n_cat.push_back(0.0);
      ++i;
      continue;
    }
    run_start.push_back(i);
    const int32_t s = i;
    while (i < n && xs[static_cast<size_t>(i)] == v) ++i;
    n_cat.push_back(static_cast<double>(i - s));
  }
  const int32_t K = static_cast<int32_t>(cat_vals.size());
  node.K = K;

  // Step 3: entry guard (strict; a NaN min_length fails).
  if (!(K > 1 && node.n_d > min_length)) return false;

  // Step 4: mean response of each category: the left-to-right sum of its
  // rows' responses over their count (NaN for a category without rows).
  block_avg.resize(static_cast<size_t>(K));
  for (int32_t j = 0; j < K; ++j) {
    const int32_t s = run_start[static_cast<size_t>(j)];
    block_avg[static_cast<size_t>(j)] =
        mean(ys.data() + (s >= 0 ? s : 0), static_cast<int32_t>(n_cat[static_cast<size_t>(j)]));
  }

  // Step 5: category order: mean ascending (NaN last), then the larger count,
  // then the larger value (NaN first); ties on all three keep their order.
  std::vector<int32_t> order;
  {
    std::vector<uint64_t> k_avg(static_cast<size_t>(K)), k_cnt(static_cast<size_t>(K)), k_val(static_cast<size_t>(K));
    for (int32_t j = 0; j < K; ++j) {
      const size_t cj = static_cast<size_t>(j);
      k_avg[cj] = nan_last_key(block_avg[cj]);
      k_cnt[cj] = nan_first_descending_key(n_cat[cj]);
      k_val[cj] = nan_first_descending_key(cat_vals[cj]);
    }
    order = radix_sortrows_perm(K, {k_avg.data(), k_cnt.data(), k_val.data()});
  }

  node.ordered_cat.resize(static_cast<size_t>(K));
  node.count.resize(static_cast<size_t>(K));
  node.mean.resize(static_cast<size_t>(K));
  node.first_row.resize(static_cast<size_t>(K));
  node.offset.assign(static_cast<size_t>(K) + 1, 0);
  node.prefix_count.assign(static_cast<size_t>(K) + 1, 0.0);
  node.row_position.assign(static_cast<size_t>(n), -1);
  node.side.clear();
  node.side.reserve(static_cast<size_t>(n));
  for (int32_t j = 0; j < K; ++j) {
    const int32_t c_idx = order[static_cast<size_t>(j)];
    const size_t cj = static_cast<size_t>(c_idx);
    const size_t pj = static_cast<size_t>(j);
    node.ordered_cat[pj] = cat_vals[cj];
    node.count[pj] = n_cat[cj];
    node.mean[pj] = block_avg[cj];
    const int32_t s = run_start[cj];
    node.first_row[pj] = s;
    const int32_t len = static_cast<int32_t>(n_cat[cj]);
    for (int32_t r = 0; r < len; ++r) {
      const double v = ys[static_cast<size_t>(s + r)];
      if (v < std::numeric_limits<double>::infinity()) node.side.push_back(v);
    }
    if (len > 0) node.row_position[static_cast<size_t>(s)] = j;
    node.offset[pj + 1] = static_cast<int32_t>(node.side.size());
    node.prefix_count[pj + 1] = node.prefix_count[pj] + node.count[pj];
  }
  return true;
}

void fill_sides(const Node& node, int32_t k, Outputs& out) {
  const int32_t K = node.K;
  const int32_t n = node.n;
  if (out.wants(3)) {
    double* p = out.column(3, k);
    for (int32_t j = 0; j < k; ++j) p[j] = node.ordered_cat[static_cast<size_t>(j)];
  }
  if (out.wants(4)) {
    double* p = out.column(4, K - k);
    for (int32_t j = k; j < K; ++j) p[j - k] = node.ordered_cat[static_cast<size_t>(j)];
  }
  if (!out.wants(5)) return;

  // The indicator walk over the sorted rows with the left categories as the
  // left list: a row starting a run of equal x values decides by membership,
  // which for a run is its category's position in the order; a NaN x is
  // never a member; the other rows of a run copy the decision.
  std::vector<uint8_t> left(static_cast<size_t>(n));
  int32_t n_left = 0;
  for (int32_t r = 0; r < n; ++r) {
    const int32_t pos = node.row_position[static_cast<size_t>(r)];
    const bool starts = r == 0 || !(node.xs[static_cast<size_t>(r)] == node.xs[static_cast<size_t>(r - 1)]);
    const uint8_t l = starts ? static_cast<uint8_t>(pos >= 0 && pos < k) : left[static_cast<size_t>(r - 1)];
    left[static_cast<size_t>(r)] = l;
    n_left += l;
  }
  double* yl = out.matrix(5, n_left, 1);
  double* yr = out.wants(6) ? out.column(6, n - n_left) : nullptr;
  for (int32_t r = 0, a = 0, b = 0; r < n; ++r) {
    const double v = node.ys[static_cast<size_t>(r)];
    if (left[static_cast<size_t>(r)]) {
      yl[a++] = v;
    } else if (yr) {
      yr[b++] = v;
    }
  }
  if (out.wants(7)) {
    double* p = out.column(7, n);
    for (int32_t r = 0; r < n; ++r) p[r] = left[static_cast<size_t>(r)];
  }
  if (out.wants(8)) {
    double* p = out.column(8, n);
    for (int32_t r = 0; r < n; ++r) p[r] = 1.0 - left[static_cast<size_t>(r)];
  }
}

LabelSums::LabelSums(const Node& node, Evaluation mode) {
  if (mode != Evaluation::automatic) return;
  for (double v : node.ys)
    if (!(v == 1.0 || v == -1.0)) return;
  // Every label is -1 or +1: no side value is dropped, every (v + 1)/2 is 0
  // or 1, and every side sum is an exact integer.
  exact_ = true;
  positives_.assign(static_cast<size_t>(node.K) + 1, 0.0);
  for (int32_t j = 0; j < node.K; ++j) {
    double pos = 0.0;
    const int32_t s = node.first_row[static_cast<size_t>(j)];
    const int32_t len = static_cast<int32_t>(node.count[static_cast<size_t>(j)]);
    for (int32_t r = 0; r < len; ++r) pos += node.ys[static_cast<size_t>(s + r)] == 1.0;
    positives_[static_cast<size_t>(j) + 1] = positives_[static_cast<size_t>(j)] + pos;
  }
}

namespace {
double class_share_sum(const double* v, int32_t m) {
  double t = 0.0;
  for (int32_t i = 0; i < m; ++i) t += (v[i] + 1.0) / 2.0;
  return t;
}
}  // namespace

void LabelSums::shares(const Node& node, int32_t k, double& t_left, double& t_right) const {
  if (exact_) {
    t_left = positives_[static_cast<size_t>(k)];
    t_right = positives_[static_cast<size_t>(node.K)] - t_left;
    return;
  }
  t_left = class_share_sum(node.left_values(), node.left_size(k));
  t_right = class_share_sum(node.right_values(k), node.right_size(k));
}

void LabelSums::means(const Node& node, int32_t k, double& m_left, double& m_right) const {
  if (exact_) {
    // The sum of a side's labels is (+1 labels) - (-1 labels), exactly.
    const double nl = node.prefix_count[static_cast<size_t>(k)];
    const double nr = node.prefix_count[static_cast<size_t>(node.K)] - nl;
    const double pl = positives_[static_cast<size_t>(k)];
    const double pr = positives_[static_cast<size_t>(node.K)] - pl;
    m_left = (pl - (nl - pl)) / nl;
    m_right = (pr - (nr - pr)) / nr;
    return;
  }
  m_left = mean(node.left_values(), node.left_size(k));
  m_right = mean(node.right_values(k), node.right_size(k));
}

}  // namespace category_walk
}  // namespace splitmex
