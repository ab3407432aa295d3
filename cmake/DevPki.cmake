# The development backend's certificates, made once per build folder with
# openssl and never committed: a root CA (the development builds' extra trust
# anchor), an intermediate CA, the server certificate for 127.0.0.1 signed by
# the intermediate, and a second, untrusted chain for the tests. The pins of
# the server and intermediate keys become the default pins of the build.
#
# Sets QM_DEV_PKI_DIR and QM_DEV_PINS ("server;intermediate").

find_program(QM_OPENSSL openssl REQUIRED)
set(QM_DEV_PKI_DIR ${CMAKE_BINARY_DIR}/devpki)

function(qm_openssl)
  execute_process(COMMAND ${QM_OPENSSL} ${ARGN}
                  WORKING_DIRECTORY ${QM_DEV_PKI_DIR}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "openssl ${ARGN} failed: ${error}")
  endif()
endfunction()

# Self-signed CA: name, key options, subject.
function(qm_dev_root name keyopts subject)
  qm_openssl(req -x509 -new -config devpki.cnf -extensions v3_root ${keyopts} -nodes
             -keyout ${name}.key -out ${name}.pem -days 3650 -subj ${subject})
endfunction()

# Certificate signed by a CA: name, key options, subject, issuer, extensions, serial.
function(qm_dev_signed name keyopts subject issuer extensions serial)
  qm_openssl(req -new -config devpki.cnf ${keyopts} -nodes
             -keyout ${name}.key -out ${name}.csr -subj ${subject})
  qm_openssl(x509 -req -in ${name}.csr -CA ${issuer}.pem -CAkey ${issuer}.key
             -set_serial ${serial} -days 825 -extfile devpki.cnf -extensions ${extensions}
             -out ${name}.pem)
  file(REMOVE ${QM_DEV_PKI_DIR}/${name}.csr)
endfunction()

# A lone public key for the pin tests.
function(qm_dev_public_key name)
  qm_openssl(genpkey ${ARGN} -out ${name}.key)
  qm_openssl(pkey -in ${name}.key -pubout -out ${name}.pub.pem)
  file(REMOVE ${QM_DEV_PKI_DIR}/${name}.key)
endfunction()

function(qm_spki_pin cert out)
  execute_process(COMMAND ${QM_OPENSSL} x509 -in ${cert} -pubkey -noout
                  COMMAND ${QM_OPENSSL} pkey -pubin -outform DER
                  COMMAND ${QM_OPENSSL} dgst -sha256 -binary
                  COMMAND ${QM_OPENSSL} base64 -A
                  WORKING_DIRECTORY ${QM_DEV_PKI_DIR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE pin OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(LENGTH "${pin}" length)
  if(NOT result EQUAL 0 OR NOT length EQUAL 44)
    message(FATAL_ERROR "Could not compute the pin of ${cert}")
  endif()
  set(${out} ${pin} PARENT_SCOPE)
endfunction()

if(NOT EXISTS ${QM_DEV_PKI_DIR}/complete)
  message(STATUS "Making the development backend's certificates in ${QM_DEV_PKI_DIR}")
  file(REMOVE_RECURSE ${QM_DEV_PKI_DIR})
  file(MAKE_DIRECTORY ${QM_DEV_PKI_DIR})
  file(CHMOD ${QM_DEV_PKI_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/devpki.cnf ${QM_DEV_PKI_DIR}/devpki.cnf COPYONLY)

  set(p256 -newkey ec -pkeyopt ec_paramgen_curve:P-256)
  set(p384 -newkey ec -pkeyopt ec_paramgen_curve:P-384)
  qm_dev_root(root "${p256}" "/CN=Quillmoor Development Root CA")
  qm_dev_signed(intermediate "-newkey;rsa:2048" "/CN=Quillmoor Development Intermediate CA"
                root v3_intermediate 2)
  qm_dev_signed(server "${p256}" "/CN=127.0.0.1" intermediate v3_leaf 3)
  qm_dev_root(untrusted-root "${p384}" "/CN=Quillmoor Untrusted Test Root CA")
  qm_dev_signed(untrusted-server "${p384}" "/CN=127.0.0.1" untrusted-root v3_leaf 4)

  qm_dev_public_key(rsa1024 -algorithm RSA -pkeyopt rsa_keygen_bits:1024)
  qm_dev_public_key(p384 -algorithm EC -pkeyopt ec_paramgen_curve:P-384)
  qm_dev_public_key(p521 -algorithm EC -pkeyopt ec_paramgen_curve:P-521)
  qm_dev_public_key(secp256k1 -algorithm EC -pkeyopt ec_paramgen_curve:secp256k1)

  # The CA keys have done their work; only the servers' keys stay.
  file(REMOVE ${QM_DEV_PKI_DIR}/root.key ${QM_DEV_PKI_DIR}/intermediate.key
              ${QM_DEV_PKI_DIR}/untrusted-root.key)
  file(GLOB keys ${QM_DEV_PKI_DIR}/*.key)
  foreach(key ${keys})
    file(CHMOD ${key} PERMISSIONS OWNER_READ OWNER_WRITE)
  endforeach()

  qm_spki_pin(server.pem server_pin)
  qm_spki_pin(intermediate.pem intermediate_pin)
  file(WRITE ${QM_DEV_PKI_DIR}/pins.txt "${server_pin};${intermediate_pin}")
  file(WRITE ${QM_DEV_PKI_DIR}/complete "")
endif()

file(READ ${QM_DEV_PKI_DIR}/pins.txt QM_DEV_PINS)
