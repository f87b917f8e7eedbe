# What `cmake --install` puts in place: headers, libraries, the bundle, and the pkg-config and CMake packages.

include(CMakePackageConfigHelpers)

install(TARGETS Plexa PlexaPlatform EXPORT Plexa LIBRARY DESTINATION lib)
install(DIRECTORY include/ platform/include/ DESTINATION include)
install(DIRECTORY ${PLEXA_BUNDLE_DIR}/ DESTINATION ${PLEXA_BUNDLE_PATH} USE_SOURCE_PERMISSIONS)

configure_file(cmake/plexa.pc.in plexa.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/plexa.pc DESTINATION lib/pkgconfig)

write_basic_package_version_file(PlexaConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(EXPORT Plexa NAMESPACE Plexa:: FILE PlexaConfig.cmake DESTINATION lib/cmake/Plexa)
install(FILES ${PROJECT_BINARY_DIR}/PlexaConfigVersion.cmake DESTINATION lib/cmake/Plexa)
