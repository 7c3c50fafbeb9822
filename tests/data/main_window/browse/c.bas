Attribute VB_Name = "ModC"
Option Explicit

Public Function Gamma() As Long
    Gamma = 3
End Function
