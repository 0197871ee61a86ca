# Read by cpack when it packs: the fixed Depends stands in for the one
# dpkg-shlibdeps computes when that is off.
if(NOT CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_POLYCALC_FIXED_DEPENDS}")
endif()
