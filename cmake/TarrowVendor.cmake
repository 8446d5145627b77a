# The maker of every plug-in this build makes, as hosts, the LV2 Turtle files
# and the editor's About page show it. The one place these are stated: each
# kernel's registration, the artwork generator (which paints the About page)
# and the package of this build tree read them from here.
#
# The web address is also the root of every LV2 URI (<url>/plugins/<name>/...),
# which hosts store in their projects: changing it orphans those projects.
set(TARROW_VENDOR_NAME "Brightmoss Labs" CACHE STRING "Vendor name shown by hosts")
set(TARROW_VENDOR_URL "https://www.brightmosslabs.com" CACHE STRING "Vendor web address shown by hosts")
set(TARROW_VENDOR_EMAIL "mailto:support@brightmosslabs.com" CACHE STRING
  "Vendor contact address shown by hosts (a mailto: URL)")

# tarrow_vendor_definitions(<out>): the compile definitions that state them to
# code: TARROW_VENDOR_NAME, TARROW_VENDOR_URL and TARROW_VENDOR_EMAIL, each a
# string literal.
function(tarrow_vendor_definitions out)
  set(${out}
    TARROW_VENDOR_NAME="${TARROW_VENDOR_NAME}"
    TARROW_VENDOR_URL="${TARROW_VENDOR_URL}"
    TARROW_VENDOR_EMAIL="${TARROW_VENDOR_EMAIL}"
    PARENT_SCOPE)
endfunction()

# A kernel library links tarrow_identity (PRIVATE) for what its registration
# does not state itself: the vendor above and the product version
# (TARROW_VERSION, "major.minor.patch").
if(NOT TARGET tarrow_identity)
  add_library(tarrow_identity INTERFACE)
  tarrow_vendor_definitions(vendor_definitions)
  target_compile_definitions(tarrow_identity INTERFACE ${vendor_definitions}
    ${TARROW_VERSION_DEFINITION})
endif()
