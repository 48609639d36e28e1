#pragma once
// Standard molar properties of one end-member at one pressure and
// temperature, in the units of the internally consistent datasets.
namespace kw::datasets {

// Reference state of every dataset: 298.15 K and 1 bar.
constexpr double kReferenceT = 298.15;  // K
constexpr double kReferenceP = 1.0;     // bar
// Gas constant, J/(K mol).
constexpr double kGasConstant = 8.31446261815324;

// G and H in J/mol, S and Cp in J/(K mol), V in J/bar (1 J/bar = 10 cm3).
struct Properties {
  double G = 0, H = 0, S = 0, V = 0, Cp = 0;
};

// The 1-bar heat capacity a + bT + c/T^2 + d/sqrt(T) of the Holland-Powell
// datasets, shared by their solids, melts and gases.
struct HeatCapacity {
  double a = 0, b = 0, c = 0, d = 0;
  double at(double T) const;
  // The integrals of Cp and Cp/T from 298.15 K to T.
  double integral(double T) const;
  double integralOverT(double T) const;
};

// Adds b's properties to a's, scaled: a + factor * b.
inline Properties combine(const Properties& a, double factor, const Properties& b) {
  return {a.G + factor * b.G, a.H + factor * b.H, a.S + factor * b.S, a.V + factor * b.V,
          a.Cp + factor * b.Cp};
}

}  // namespace kw::datasets
