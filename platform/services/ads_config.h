// Ad unit identifiers and the test-ads switch of this build (CMake cache variables override them).
#pragma once

// The ad network's published test units are the defaults, so an unconfigured build never
// requests live ads.
#ifndef GP_AD_BANNER_UNIT
#define GP_AD_BANNER_UNIT "ca-app-pub-3940256099942544/6300978111"
#endif
#ifndef GP_AD_INTERSTITIAL_UNIT
#define GP_AD_INTERSTITIAL_UNIT "ca-app-pub-3940256099942544/1033173712"
#endif
#ifndef GP_AD_TEST
#define GP_AD_TEST 0
#endif

namespace gp::adconfig {
inline constexpr const char* bannerUnit = GP_AD_BANNER_UNIT;
inline constexpr const char* interstitialUnit = GP_AD_INTERSTITIAL_UNIT;
inline constexpr bool testAds = GP_AD_TEST != 0;
/// The network's published test units, used whenever the test switch is on.
inline constexpr const char* testBannerUnit = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* testInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
}  // namespace gp::adconfig
