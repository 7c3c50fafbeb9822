Attribute VB_Name = "Compat"
Option Explicit
#If Win32 Then
Private Declare Function GetTickCount Lib "kernel32" () As Long
#Else
Private Declare Function GetTickCount Lib "User" () As Long
#End If

' 経過時間を測る
#If Win32 Then
Public Function lngElapsed(ByVal lngStart As Long) As Long
#Else
Public Function lngElapsed(ByVal lngStart As Integer) As Long
#End If
    lngElapsed = GetTickCount() - lngStart
End Function

#If DEBUG_BUILD Then
' デバッグ用の出力
Sub DebugOut(ByVal strText As String)
    Debug.Print strText
End Sub
#End If
Sub Tail()
    'この Sub の上の行は前の条件の閉じ
End Sub
