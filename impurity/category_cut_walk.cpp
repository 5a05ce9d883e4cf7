#include "impurity/category_cut_walk.hpp"

#include <cmath>

#include "common/labels.hpp"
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
    const double* x = c.in2.data;
    const double* y = c.in1.data;
    const std::vector<int32_t> perm = radix_sortrows_perm(
        n, [x](int32_t r) { return nan_last_key(x[r]); }, [y](int32_t r) { return nan_last_key(y[r]); });
    node.ys.reserve(static_cast<size_t>(n));
    node.xs.reserve(static_cast<size_t>(n));
    for (int32_t p : perm) {
      node.ys.push_back(y[p]);
      node.xs.push_back(x[p]);
    }
  }
  const std::vector<double>& ys = node.ys;
  const std::vector<double>& xs = node.xs;

  // Step 2: the categories, ascending: each run of equal sorted x values
  // (-0 and +0 equal) once, with the run's first value; each NaN a category
  // of its own that no row matches. One record per category, ascending.
  struct CatStat {
    double value;
    double count;
    double mean;
    int32_t first;  // -1 for a NaN category
  };
  std::vector<CatStat> cats;
  cats.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n;) {
    const double v = xs[static_cast<size_t>(i)];
    if (std::isnan(v)) {
      cats.push_back(CatStat{v, 0.0, 0.0, -1});
      ++i;
      continue;
    }
    const int32_t s = i;
    while (i < n && xs[static_cast<size_t>(i)] == v) ++i;
    cats.push_back(CatStat{v, static_cast<double>(i - s), 0.0, s});
  }
  const int32_t K = static_cast<int32_t>(cats.size());
  node.K = K;

  // Step 3: entry guard (strict; a NaN min_length fails).
  if (!(K > 1 && node.n_d > min_length)) return false;

  // Step 4: mean response of each category: the left-to-right sum of its
  // rows' responses over their count (NaN for a category without rows).
  for (CatStat& cs : cats) cs.mean = mean(ys.data() + (cs.first >= 0 ? cs.first : 0), static_cast<int32_t>(cs.count));

  // Step 5: category order: mean ascending (NaN last), then the larger count,
  // then the larger value (NaN first); ties on all three keep their order.
  // The categories are distinct and ascending with the NaNs at the end, so
  // the order by the last key alone is known: every NaN category (in its
  // order), then the others from the largest value down. A stable sort of
  // that order by the first two keys gives the order by all three.
  std::vector<int32_t> order(static_cast<size_t>(K));
  {
    int32_t numeric = K;
    while (numeric > 0 && std::isnan(cats[static_cast<size_t>(numeric - 1)].value)) --numeric;
    size_t o = 0;
    for (int32_t j = numeric; j < K; ++j) order[o++] = j;
    for (int32_t j = numeric; j-- > 0;) order[o++] = j;
  }
  const CatStat* cat = cats.data();
  radix_resort_perm(
      order, [cat](int32_t j) { return nan_last_key(cat[j].mean); },
      [cat](int32_t j) { return nan_first_descending_key(cat[j].count); });

  node.ordered_cat.resize(static_cast<size_t>(K));
  node.count.resize(static_cast<size_t>(K));
  node.mean.resize(static_cast<size_t>(K));
  node.offset.assign(static_cast<size_t>(K) + 1, 0);
  node.prefix_count.assign(static_cast<size_t>(K) + 1, 0.0);
  node.row_position.assign(static_cast<size_t>(n), -1);
  node.side.clear();
  node.side.reserve(static_cast<size_t>(n));
  for (int32_t j = 0; j < K; ++j) {
    const CatStat& cs = cats[static_cast<size_t>(order[static_cast<size_t>(j)])];
    const size_t pj = static_cast<size_t>(j);
    node.ordered_cat[pj] = cs.value;
    node.count[pj] = cs.count;
    node.mean[pj] = cs.mean;
    const int32_t len = static_cast<int32_t>(cs.count);
    for (int32_t r = 0; r < len; ++r) {
      const double v = ys[static_cast<size_t>(cs.first + r)];
      if (v < std::numeric_limits<double>::infinity()) node.side.push_back(v);
    }
    if (len > 0) node.row_position[static_cast<size_t>(cs.first)] = j;
    node.offset[pj + 1] = static_cast<int32_t>(node.side.size());
    node.prefix_count[pj + 1] = node.prefix_count[pj] + cs.count;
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
  // Nothing is dropped, so the side values of position j are exactly the
  // labels of its category's rows.
  positives_.assign(static_cast<size_t>(node.K) + 1, 0.0);
  for (int32_t j = 0; j < node.K; ++j) {
    double pos = 0.0;
    for (int32_t r = node.offset[static_cast<size_t>(j)]; r < node.offset[static_cast<size_t>(j) + 1]; ++r)
      pos += node.side[static_cast<size_t>(r)] == 1.0;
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

Chosen LabelSums::chosen_by_opposite_labels(const Node& node, int32_t k, double loss) const {
  double ml = 0.0, mr = 0.0;
  means(node, k, ml, mr);
  Chosen r{loss, 0.0, 0.0};
  opposite_label_rule(ml, mr, r.left_value, r.right_value);
  return r;
}

}  // namespace category_walk
}  // namespace splitmex
