# How all our code is compiled, here and in a project that builds an effect
# against this build tree (TarrowPackage.cmake): both sides of every header
# must agree.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# A fused multiply-add rounds differently from a multiply and an add, so
# contraction would make the DSP's results depend on the processor and the
# optimiser. Every output must be bit-identical everywhere.
add_compile_options(-ffp-contract=off)
