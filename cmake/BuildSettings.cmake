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

# Trusting the development backend's root is a choice made on purpose, never
# a side effect of the build type: only a Debug build starts with it on, and
# every other type (RelWithDebInfo, MinSizeRel, a packager's None or empty)
# starts without it. scripts/test, scripts/run and scripts/bench turn it on.
string(TOUPPER "${CMAKE_BUILD_TYPE}" QM_BUILD_TYPE_UPPER)
if(QM_BUILD_TYPE_UPPER STREQUAL "DEBUG")
  set(QM_DEVELOPMENT_DEFAULT ON)
else()
  set(QM_DEVELOPMENT_DEFAULT OFF)
endif()
option(QUILLMOOR_DEVELOPMENT_BUILD
       "Trust the development backend's root certificate (tests, scripts/run)" ${QM_DEVELOPMENT_DEFAULT})

if(NOT QUILLMOOR_DEVELOPMENT_BUILD AND QUILLMOOR_EXTRA_CA_FILE)
  message(FATAL_ERROR "QUILLMOOR_EXTRA_CA_FILE is for development builds only "
                      "(QUILLMOOR_DEVELOPMENT_BUILD=ON)")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/DevPki.cmake)

# What goes into the build: the packager's values, else the development
# backend's. Only a development build trusts an extra anchor.
if(QUILLMOOR_API_PINS)
  set(QM_API_PINS "${QUILLMOOR_API_PINS}")
else()
  set(QM_API_PINS "${QM_DEV_PINS}")
  if(NOT QUILLMOOR_DEVELOPMENT_BUILD)
    message(WARNING
      "\n*** QUILLMOOR_API_PINS is not set. ***\n"
      "This is not a development build, yet it pins only the development backend's keys: "
      "it cannot reach any real backend. Set QUILLMOOR_API_PINS to the deployment's two pins.\n")
  endif()
endif()
if(NOT QUILLMOOR_DEVELOPMENT_BUILD)
  set(QM_EXTRA_CA_FILE "")
  set(QM_DEVELOPMENT_BUILD false)
else()
  set(QM_DEVELOPMENT_BUILD true)
  if(QUILLMOOR_EXTRA_CA_FILE)
    set(QM_EXTRA_CA_FILE "${QUILLMOOR_EXTRA_CA_FILE}")
  else()
    set(QM_EXTRA_CA_FILE "${QM_DEV_PKI_DIR}/root.pem")
  endif()
endif()

set(QUILLMOOR_VERSION "${PROJECT_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)
