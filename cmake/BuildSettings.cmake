# Deployment settings. A packager sets them; the defaults serve development
# against tools/devbackend.
set(QUILLMOOR_API_BASE_URL "" CACHE STRING
    "Base address of last resort for the backend (https://host/v1)")
# SHA-256 digests (Base64) of the SubjectPublicKeyInfo the backend may present.
# The defaults are the development backend's key, generated at build time
# (see tools/devbackend); a release build sets the deployment's own two.
set(QUILLMOOR_API_PINS "" CACHE STRING
    "Two Base64 SHA-256 pins of the backend's public key, separated by ';'")
set(QUILLMOOR_TOKEN_SCRAMBLE_BYTE "0x5A" CACHE STRING
    "One-byte constant the token file store combines each byte with")
# The product's two web addresses: the web front end (whose sign-in page takes
# guardian invitations) and the public web site. The defaults sit under the
# reserved .example domain, so an unset build points nowhere real.
set(QUILLMOOR_WEB_APP_URL "https://app.quillmoor.example" CACHE STRING
    "The web front end's https origin, where invite links lead")
set(QUILLMOOR_WEBSITE_URL "https://quillmoor.example" CACHE STRING
    "The product's web site")
set(QUILLMOOR_EXTRA_CA_FILE "" CACHE FILEPATH
    "Development builds only: an extra trust anchor (PEM) for the development backend")

foreach(setting QUILLMOOR_WEB_APP_URL QUILLMOOR_WEBSITE_URL)
  # They go into the program as they stand, so only plain addresses pass.
  if(NOT ${setting} MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~/-]*)?$")
    message(FATAL_ERROR "${setting} must be a plain https address with a host (https://host[:port][/path])")
  endif()
endforeach()

if(CMAKE_BUILD_TYPE STREQUAL "Release" AND QUILLMOOR_EXTRA_CA_FILE)
  message(FATAL_ERROR "QUILLMOOR_EXTRA_CA_FILE is for development builds only")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DevPki.cmake)

# What goes into the build: the packager's values, else the development
# backend's. A release build trusts no extra anchor, whatever it is given.
if(QUILLMOOR_API_PINS)
  set(QM_API_PINS "${QUILLMOOR_API_PINS}")
else()
  set(QM_API_PINS "${QM_DEV_PINS}")
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    message(WARNING "QUILLMOOR_API_PINS is not set: this build only accepts the development backend's keys")
  endif()
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(QM_EXTRA_CA_FILE "")
elseif(QUILLMOOR_EXTRA_CA_FILE)
  set(QM_EXTRA_CA_FILE "${QUILLMOOR_EXTRA_CA_FILE}")
else()
  set(QM_EXTRA_CA_FILE "${QM_DEV_PKI_DIR}/root.pem")
endif()

set(QUILLMOOR_VERSION "${PROJECT_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)
