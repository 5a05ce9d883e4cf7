#include "regression/split.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/cuts.hpp"
#include "common/error.hpp"
#include "common/interval_pruning.hpp"
#include "common/sort.hpp"

namespace splitmex {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The node: its categories (unique x, ascending, every NaN a category of
// its own at the end), the category of each observation (-1 for a NaN x,
// which equals no category), and the mean and count of each category.
struct Node {
  const double* y = nullptr;
  const double* x = nullptr;
  int32_t n = 0;
  int32_t ml = 0;
  std::vector<double> cats;
  int32_t K = 0;
  std::vector<int32_t> cat_of;
  std::vector<double> block_avg;
  std::vector<double> n_cat;
  // For the candidate bounds (only when every response is tame and every
  // category has members): responses shifted by c, and per category the
  // sums of the shifted values and of their squares, and the sum of |y|.
  bool tame = false;
  double c = 0.0;
  std::vector<double> w;
  std::vector<double> cat_w, cat_ww, cat_yabs;
};

// One pass of the search: the categories in the pass's order (order[r] is
// the category at position r), their counts and means in that order, the
// position of every category, the observation left out (-1: none) and the
// divisor of the criterion.
struct Pass {
  std::vector<int32_t> order;
  std::vector<int32_t> rank;
  std::vector<double> count;
  std::vector<double> mean;
  int32_t skip = -1;
  double divisor = 0.0;
};

struct Found {
  bool taken = false;
  int32_t j = 0;  // categories sent left
  double m_l = 0.0, m_r = 0.0;
};

// Orders the categories by the given means, ascending, a NaN mean last,
// equal means in category order (so the smaller value first).
void order_pass(const std::vector<double>& means, const std::vector<double>& counts, Pass& p) {
  const int32_t K = static_cast<int32_t>(means.size());
  p.order = sort_perm(means.data(), K);
  p.rank.assign(static_cast<size_t>(K), 0);
  p.count.resize(static_cast<size_t>(K));
  p.mean.resize(static_cast<size_t>(K));
  for (int32_t r = 0; r < K; ++r) {
    const int32_t t = p.order[static_cast<size_t>(r)];
    p.rank[static_cast<size_t>(t)] = r;
    p.count[static_cast<size_t>(r)] = counts[static_cast<size_t>(t)];
    p.mean[static_cast<size_t>(r)] = means[static_cast<size_t>(t)];
  }
}

// Side means of candidate j (1 <= j <= K-1): the count-weighted sum of the
// category means over the count sum, each product formed, the products
// summed left to right, the counts summed, one division.
void side_means(const Pass& p, int32_t K, int32_t j, double& m_l, double& m_r, double& n_l, double& n_r) {
  double num = 0.0, den = 0.0;
  for (int32_t k = 0; k < j; ++k) {
    num += p.count[static_cast<size_t>(k)] * p.mean[static_cast<size_t>(k)];
    den += p.count[static_cast<size_t>(k)];
  }
  m_l = num / den;
  n_l = den;
  num = 0.0;
  den = 0.0;
  for (int32_t k = j; k < K; ++k) {
    num += p.count[static_cast<size_t>(k)] * p.mean[static_cast<size_t>(k)];
    den += p.count[static_cast<size_t>(k)];
  }
  m_r = num / den;
  n_r = den;
}

// Step by step: for every candidate the side vectors are gathered in input
// order by testing each observation's x against the left and the right
// categories, then their squared errors summed.
Found search_reference(const Node& nd, const Pass& p) {
  const int32_t K = nd.K;
  Found f;
  double best = kInf;
  std::vector<double> left_cats, right_cats, yl, yr;
  for (int32_t j = 1; j < K; ++j) {
    double m_l, m_r, n_l, n_r;
    side_means(p, K, j, m_l, m_r, n_l, n_r);
    left_cats.clear();
    right_cats.clear();
    for (int32_t r = 0; r < K; ++r) (r < j ? left_cats : right_cats).push_back(nd.cats[p.order[r]]);
    yl.clear();
    yr.clear();
    for (int32_t i = 0; i < nd.n; ++i) {
      if (i == p.skip) continue;
      if (is_member(nd.x[i], left_cats.data(), j)) yl.push_back(nd.y[i]);
      if (is_member(nd.x[i], right_cats.data(), K - j)) yr.push_back(nd.y[i]);
    }
    double sse_l = 0.0, sse_r = 0.0;
    for (double v : yl) sse_l += (v - m_l) * (v - m_l);
    for (double v : yr) sse_r += (v - m_r) * (v - m_r);
    const double crit = (sse_l + sse_r) / p.divisor;
    if (best > crit && static_cast<int64_t>(yl.size()) >= nd.ml && static_cast<int64_t>(yr.size()) >= nd.ml) {
      best = crit;
      f = {true, j, m_l, m_r};
    }
  }
  return f;
}

// Scratch of the fast search, per candidate.
struct Lanes {
  std::vector<double> m_l, m_r, sse_l, sse_r;
  std::vector<int32_t> candidates;
};

// The same search in one sweep: the side sizes are the count sums, so the
// candidates that pass the min_length tests are known first (a contiguous
// range, the left size growing with j); then every observation, in input
// order, adds its squared error to the left sum of the candidates that send
// its category left and to the right sum of the others. Each candidate's
// sums see the same terms in the same order as the gathered side vectors.
Found search_sweep(const Node& nd, const Pass& p, Lanes& s) {
  const int32_t K = nd.K;
  s.m_l.assign(static_cast<size_t>(K), 0.0);
  s.m_r.assign(static_cast<size_t>(K), 0.0);
  s.sse_l.assign(static_cast<size_t>(K), 0.0);
  s.sse_r.assign(static_cast<size_t>(K), 0.0);
  int32_t lo = K, hi = 0;
  for (int32_t j = 1; j < K; ++j) {
    double n_l, n_r;
    side_means(p, K, j, s.m_l[j], s.m_r[j], n_l, n_r);
    if (n_l >= static_cast<double>(nd.ml) && n_r >= static_cast<double>(nd.ml)) {
      lo = std::min(lo, j);
      hi = std::max(hi, j);
    }
  }
  Found f;
  if (lo > hi) return f;
  double* __restrict sl = s.sse_l.data();
  double* __restrict sr = s.sse_r.data();
  const double* __restrict ml = s.m_l.data();
  const double* __restrict mr = s.m_r.data();
  for (int32_t i = 0; i < nd.n; ++i) {
    if (i == p.skip || nd.cat_of[i] < 0) continue;
    const int32_t r = p.rank[nd.cat_of[i]];
    const double v = nd.y[i];
    // Candidates j > r send its category left, j <= r right.
    for (int32_t j = std::max(lo, r + 1); j <= hi; ++j) sl[j] += (v - ml[j]) * (v - ml[j]);
    for (int32_t j = lo, e = std::min(hi, r); j <= e; ++j) sr[j] += (v - mr[j]) * (v - mr[j]);
  }
  double best = kInf;
  for (int32_t j = lo; j <= hi; ++j) {
    const double crit = (sl[j] + sr[j]) / p.divisor;
    if (best > crit) {
      best = crit;
      f = {true, j, ml[j], mr[j]};
    }
  }
  return f;
}

// A response of at most this magnitude keeps every sum, product and square
// of a pass finite.
constexpr double kTameMagnitude = 1e100;

// The same choice as search_sweep with fewer candidates formed exactly
// (common/interval_pruning.hpp). Each admissible candidate gets an interval
// that certainly holds the criterion the exact form computes:
// - the real within-side sum of squares is enclosed from per-category sums
//   of the responses shifted by c (error at most E = 32 G Q + 128 G w_i^2,
//   Q the side's shifted sum of squares, w_i the held-out shifted response
//   when its category is on the side, G a bound on the relative rounding of
//   a sum of up to n + K terms);
// - the exact form's side mean differs from the real side mean by at most
//   d = 16 G (sum |y| + 2 |y_i|) / size, so its sum of squares about that
//   mean exceeds the real one by at most size d^2, and its own rounding is
//   relative at most G.
// A candidate formed exactly takes its side means, then one pass over the
// observations.
Found search_pruned(const Node& nd, const Pass& p, Lanes& s) {
  const int32_t K = nd.K;
  const double G = pruning::sum_rounding(static_cast<double>(nd.n) + static_cast<double>(K));
  // The held-out observation's shifted value, in its category's sums.
  const int32_t h = p.skip >= 0 ? nd.cat_of[p.skip] : -1;
  const double wi = h >= 0 ? nd.w[p.skip] : 0.0;
  const double yi = h >= 0 ? std::fabs(nd.y[p.skip]) : 0.0;
  // Per position r of the pass's order: sums of the category sums over
  // positions before r (prefix) and from r on (suffix, summed from the end
  // so that each side's rounding is relative to its own magnitudes).
  const size_t len = static_cast<size_t>(K) + 1;
  s.m_l.assign(6 * len, 0.0);
  double* pw = s.m_l.data();
  double* pww = pw + len;
  double* pya = pww + len;
  double* qw = pya + len;
  double* qww = qw + len;
  double* qya = qww + len;
  auto category = [&](int32_t r, double& cw, double& cww, double& cya) {
    const int32_t t = p.order[r];
    cw = nd.cat_w[t];
    cww = nd.cat_ww[t];
    cya = nd.cat_yabs[t];
    if (t == h) {
      cw -= wi;
      cww -= wi * wi;
      cya -= yi;
    }
  };
  for (int32_t r = 0; r < K; ++r) {
    double cw, cww, cya;
    category(r, cw, cww, cya);
    pw[r + 1] = pw[r] + cw;
    pww[r + 1] = pww[r] + cww;
    pya[r + 1] = pya[r] + cya;
  }
  for (int32_t r = K - 1; r >= 0; --r) {
    double cw, cww, cya;
    category(r, cw, cww, cya);
    qw[r] = qw[r + 1] + cw;
    qww[r] = qww[r + 1] + cww;
    qya[r] = qya[r + 1] + cya;
  }
  const double hr = h >= 0 ? static_cast<double>(p.rank[h]) : -1.0;
  auto side = [&](double size, double sw, double sww, double sya, bool holds_h, double& lo, double& hi) {
    const double extra = holds_h ? wi * wi : 0.0;
    const double e = 32.0 * G * std::fabs(sww) + 128.0 * G * extra + pruning::kTiny;
    const double d = 16.0 * G * ((sya + 2.0 * (holds_h ? yi : 0.0)) / size);
    pruning::side_interval(size, sw, sww, e, size * (d * d), lo, hi);
  };
  s.sse_l.assign(static_cast<size_t>(K), 0.0);
  double* lo_c = s.sse_l.data();
  double n_l = 0.0, total = 0.0;
  for (int32_t r = 0; r < K; ++r) total += p.count[r];
  pruning::FirstMinByIntervals pick;
  std::vector<int32_t>& admissible = s.candidates;
  admissible.clear();
  for (int32_t j = 1; j < K; ++j) {
    n_l += p.count[j - 1];
    const double n_r = total - n_l;  // exact: counts are small whole numbers
    if (!(n_l >= static_cast<double>(nd.ml) && n_r >= static_cast<double>(nd.ml))) continue;
    admissible.push_back(j);
    double ll, lh, rl, rh;
    side(n_l, pw[j], pww[j], pya[j], hr >= 0 && hr < j, ll, lh);
    side(n_r, qw[j], qww[j], qya[j], hr >= j, rl, rh);
    lo_c[j] = pruning::candidate_lower(ll + rl, G, p.divisor);
    pick.note_upper(pruning::candidate_upper(lh + rh, G, p.divisor));
  }
  Found f;
  for (int32_t j : admissible) {
    if (!pick.worth_forming(lo_c[j])) continue;
    double m_l, m_r, a, b;
    side_means(p, K, j, m_l, m_r, a, b);
    double sl = 0.0, sr = 0.0;
    for (int32_t i = 0; i < nd.n; ++i) {
      if (i == p.skip || nd.cat_of[i] < 0) continue;
      const double v = nd.y[i];
      if (p.rank[nd.cat_of[i]] < j) {
        sl += (v - m_l) * (v - m_l);
      } else {
        sr += (v - m_r) * (v - m_r);
      }
    }
    if (pick.offer((sl + sr) / p.divisor)) f = {true, j, m_l, m_r};
  }
  return f;
}

// Mean of the responses without observation i, left to right.
double mean_without(const double* y, int32_t n, int32_t i) {
  double s = 0.0;
  for (int32_t k = 0; k < n; ++k)
    if (k != i) s += y[k];
  return s / static_cast<double>(n - 1);
}

void run(const Call& c, Outputs& out, bool reference) {
  Node nd;
  nd.y = c.in1.data;
  nd.x = c.in2.data;
  nd.n = c.in1.n;
  nd.ml = c.scalar_i32;
  const int32_t nx = c.in2.n;
  nd.cats = unique(nd.x, nx);
  nd.K = static_cast<int32_t>(nd.cats.size());
  const int32_t K = nd.K;
  const int32_t n = nd.n;

  // Entry guard: two categories, and more observations than min_length + 1.
  if (!(K > 1 && n > int32_saturating_add(nd.ml, 1))) {
    no_split_result(out);
    return;
  }
  if (nx != n) {
    // The first category's members index y; a member past its end is out
    // of range, and otherwise its indicator column does not fit.
    if (nx > n) {
      for (int32_t i = n; i < nx; ++i) {
        if (nd.x[i] == nd.cats[0]) {
          raise(ids::index_out_of_range, "split: index " + std::to_string(i + 1) + " is out of range for y (1.." +
                                             std::to_string(n) + ")");
        }
      }
    }
    raise(ids::dimension_mismatch, "split: the indicator column of a category has " + std::to_string(nx) +
                                       " elements and the table has " + std::to_string(n) + " rows");
  }

  // Category table.
  int32_t numeric = K;
  while (numeric > 0 && std::isnan(nd.cats[numeric - 1])) --numeric;
  nd.cat_of.assign(static_cast<size_t>(n), -1);
  std::vector<double> sums(static_cast<size_t>(K), 0.0);
  nd.n_cat.assign(static_cast<size_t>(K), 0.0);
  for (int32_t i = 0; i < n; ++i) {
    if (std::isnan(nd.x[i])) continue;
    const int32_t t = static_cast<int32_t>(std::lower_bound(nd.cats.begin(), nd.cats.begin() + numeric, nd.x[i]) -
                                           nd.cats.begin());
    nd.cat_of[i] = t;
    sums[t] += nd.y[i];
    nd.n_cat[t] += 1.0;
  }
  nd.block_avg.resize(static_cast<size_t>(K));
  for (int32_t t = 0; t < K; ++t) nd.block_avg[t] = sums[t] / nd.n_cat[t];  // NaN for no member
  nd.tame = !reference && numeric == K;
  for (int32_t i = 0; i < n && nd.tame; ++i) nd.tame = std::fabs(nd.y[i]) <= kTameMagnitude;
  if (nd.tame) {
    for (int32_t i = 0; i < n; ++i) nd.c += nd.y[i];
    nd.c /= static_cast<double>(n);
    nd.w.resize(static_cast<size_t>(n));
    nd.cat_w.assign(static_cast<size_t>(K), 0.0);
    nd.cat_ww.assign(static_cast<size_t>(K), 0.0);
    nd.cat_yabs.assign(static_cast<size_t>(K), 0.0);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t t = nd.cat_of[i];
      const double wv = nd.y[i] - nd.c;
      nd.w[i] = wv;
      nd.cat_w[t] += wv;
      nd.cat_ww[t] += wv * wv;
      nd.cat_yabs[t] += std::fabs(nd.y[i]);
    }
  }

  // Leave-one-out passes, in input order.
  std::vector<double> gcv(static_cast<size_t>(n), 0.0);
  std::vector<double> avg_loo(nd.block_avg), cnt_loo(nd.n_cat);
  Pass p;
  Lanes lanes;
  double total = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double yi = nd.y[i];
    const int32_t t = nd.cat_of[i];
    const int32_t h = t < 0 ? 0 : t;
    const double remaining = t < 0 ? nd.n_cat[h] : nd.n_cat[h] - 1.0;
    double prediction;
    if (!(remaining > 0.0)) {
      prediction = mean_without(nd.y, n, i);
    } else {
      if (t < 0) {
        // An observation in no category has an empty count and an empty
        // mean to combine: the product of the two has no inner dimension.
        raise(ids::inner_dim, "split: observation " + std::to_string(i + 1) +
                                  " has a NaN x; its category mean cannot be recomputed (inner dimensions of the "
                                  "count and mean products do not agree)");
      }
      // Right division by the one-element divisor n_cat - 1: b * (1 / a).
      avg_loo[h] = (nd.n_cat[h] * nd.block_avg[h] - yi) * (1.0 / (nd.n_cat[h] - 1.0));
      cnt_loo[h] = remaining;
      order_pass(avg_loo, cnt_loo, p);
      p.skip = i;
      p.divisor = static_cast<double>(n - 1);
      const Found f = reference ? search_reference(nd, p) : nd.tame ? search_pruned(nd, p, lanes) : search_sweep(nd, p, lanes);
      avg_loo[h] = nd.block_avg[h];
      cnt_loo[h] = nd.n_cat[h];
      if (f.taken) {
        prediction = p.rank[h] < f.j ? f.m_l : f.m_r;
      } else {
        prediction = mean_without(nd.y, n, i);
      }
    }
    const double e = yi - prediction;
    gcv[i] = e * e;
    total = gcv[i] + total;
    if (c.poll_interrupt) c.poll_interrupt();
  }
  int32_t nonzero = 0;
  for (double g : gcv) nonzero += g > 0.0;

  // Full-sample pass.
  order_pass(nd.block_avg, nd.n_cat, p);
  p.skip = -1;
  p.divisor = static_cast<double>(n);
  const Found f = reference ? search_reference(nd, p) : nd.tame ? search_pruned(nd, p, lanes) : search_sweep(nd, p, lanes);
  int32_t n_left = 0, n_right = 0;
  if (f.taken) {
    for (int32_t i = 0; i < n; ++i) {
      if (nd.cat_of[i] < 0) continue;
      (p.rank[nd.cat_of[i]] < f.j ? n_left : n_right) += 1;
    }
  }
  // No candidate, or one whose left side has no observation: no split.
  if (n_left == 0) {
    no_split_result(out);
    return;
  }

  out.set_scalar(1, total / static_cast<double>(nonzero));
  if (out.wants(2)) out.set_pair(2, f.m_l, f.m_r);
  if (out.wants(3)) {
    double* l = out.column(3, f.j);
    for (int32_t r = 0; r < f.j; ++r) l[r] = nd.cats[p.order[r]];
  }
  if (out.wants(4)) {
    double* rgt = out.column(4, K - f.j);
    for (int32_t r = f.j; r < K; ++r) rgt[r - f.j] = nd.cats[p.order[r]];
  }
  if (out.wants(5) || out.wants(6) || out.wants(7) || out.wants(8)) {
    double* yl = out.matrix(5, n_left, 1);
    double* yr = out.column(6, n_right);
    double* li = out.column(7, n);
    double* ri = out.column(8, n);
    for (int32_t i = 0, a = 0, b = 0; i < n; ++i) {
      if (nd.cat_of[i] < 0) continue;
      if (p.rank[nd.cat_of[i]] < f.j) {
        yl[a++] = nd.y[i];
        li[i] = 1.0;
      } else {
        yr[b++] = nd.y[i];
        ri[i] = 1.0;
      }
    }
  }
  if (out.wants(9)) {
    double* g = out.column(9, n);
    for (int32_t i = 0; i < n; ++i) g[i] = gcv[i];
  }
}

}  // namespace

void split(const Call& c, Outputs& out) { run(c, out, false); }

void split_reference(const Call& c, Outputs& out) { run(c, out, true); }

}  // namespace splitmex
