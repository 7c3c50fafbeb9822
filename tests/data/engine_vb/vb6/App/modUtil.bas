Attribute VB_Name = "modUtil"
Option Explicit

Private mlngŒ” As Long

#If Win32 Then
Private Declare Function GetTickCount Lib "kernel32" () As Long
#End If

' Œ”‚Ìæ“¾‚Æİ’è
Public Property Get Œ”() As Long
    Œ” = mlngŒ”
End Property

Public Property Let Œ”(ByVal lngValue As Long)
    mlngŒ” = lngValue
End Property

Public Function Œo‰ßŠÔ(ByVal lngStart As Long) As Long
	Œo‰ßŠÔ = GetTickCount() - lngStart
	End Function

Public Function ‹ó•¶š() As String: ‹ó•¶š = "": End Function

Sub Main ()
    frmMain.Show
End Sub
