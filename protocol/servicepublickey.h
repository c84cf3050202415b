#pragma once
// The service's public key for the request envelope, as the key holder parses it: "0x" and the
// hexadecimal digits. Only the service holds the private half.

inline constexpr char ServicePublicExponent[] = "0xe4d";
inline constexpr char ServicePublicModulus[] =
    "0x"
    "c47d0aab95391f223b82e98dc5ec8bdff2e0699e5709c1abdda81975b61e978a"
    "bd5719c4c6d91f0d635668a89772c0c3dce129776b9922bf47f308e0e4a6d952"
    "40c5e09ea14ec074e0c0ffdbfc3ff0966a0879642a5fdd66403c667fbc9ccbe9"
    "59450ea93f21506ae42c45fdff3acc2ae85e001ec7c7006bc33aa53e8f7d739d";
