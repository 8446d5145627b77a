; The Windows installer of Tarrowind: the bundle to the system-wide VST 3
; folder (%COMMONPROGRAMFILES%\VST3), the factory presets to the installing
; user's "Documents\VST3 Presets\Brightmoss Labs\Tarrowind", and an
; uninstaller registered with Add/Remove Programs. /S installs silently.
;
; make-installer.sh passes the defines below and generates the two lists of
; preset files, so the uninstaller removes exactly the presets it installed
; and never a preset the user saved beside them.
;   VERSION     the project's version (x.y.z)
;   BUNDLE      the built Tarrow.vst3 directory
;   GENERATED   the directory with presets-install.nsh and presets-uninstall.nsh
;   OUTFILE     the installer to write

Unicode true
Target amd64-unicode
ManifestSupportedOS all
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define PRODUCT "Tarrowind"
!define COMPANY "Brightmoss Labs"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PRESET_DIR "$DOCUMENTS\VST3 Presets\${COMPANY}\${PRODUCT}"
!define BUNDLE_DIR "$COMMONFILES64\VST3\Tarrow.vst3"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The uninstaller lives here, not in the bundle: hosts scan the bundle.
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} VST 3 plug-in installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COMPANY}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext current
FunctionEnd

Section "Tarrowind"
  SetOverwrite on
  ; A bundle of an older version may hold files this one does not have.
  RMDir /r "${BUNDLE_DIR}"
  ; "File /r DIR" would match the name DIR anywhere below DIR's parent;
  ; a pattern inside the bundle takes exactly the bundle's contents.
  SetOutPath "${BUNDLE_DIR}"
  File /r "${BUNDLE}/*"

  SetOutPath "${PRESET_DIR}"
  !include "${GENERATED}/presets-install.nsh"

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  RMDir /r "${BUNDLE_DIR}"
  ; The VST3 folder is shared with other plug-ins: removed only when empty.
  RMDir "$COMMONFILES64\VST3"

  !include "${GENERATED}/presets-uninstall.nsh"
  RMDir "${PRESET_DIR}"
  RMDir "$DOCUMENTS\VST3 Presets\${COMPANY}"
  RMDir "$DOCUMENTS\VST3 Presets"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\${COMPANY}"
SectionEnd
