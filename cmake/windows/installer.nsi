; The Windows installer: a per-user install (no administrator rights) into
; %LOCALAPPDATA%\Programs\Tavrel, a Start-menu entry, an entry in the
; user's list of installed programs, and an uninstaller that removes exactly
; what was installed. scripts/build-windows passes VERSION, STAGE (the
; program folder as `cmake --install` lays it out), FILES and REMOVALS (the
; File and Delete lines for the stage's files) and OUT.
; A 64-bit installer for the 64-bit program (and Wine without 32-bit support).
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

Name "Tavrel ${VERSION}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\Tavrel"
InstallDirRegKey HKCU "Software\Tavrel" "InstallLocation"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrel"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Tavrel"
  SetShellVarContext current
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The window program when this build has it; otherwise a command prompt
  ; in the program's folder that shows the commands.
  IfFileExists "$INSTDIR\tavrel-gui.exe" 0 +3
    CreateShortcut "$SMPROGRAMS\Tavrel.lnk" "$INSTDIR\tavrel-gui.exe"
    Goto shortcut_done
  CreateShortcut "$SMPROGRAMS\Tavrel.lnk" "$SYSDIR\cmd.exe" '/k "cd /d "$INSTDIR" && tavrel --help"' "$INSTDIR\tavrel.exe"
  shortcut_done:
  WriteRegStr HKCU "Software\Tavrel" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tavrel ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Only the files this installer wrote: a folder the user chose may hold
  ; other files, which stay (and so does the folder then).
  !include "${REMOVALS}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\fonts"
  RMDir "$INSTDIR\sdk"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tavrel.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Tavrel"
SectionEnd
