Attribute VB_Name = "Utf8"
' Módulo de facturación: está disponible / 日本語のコメント
Public Function Añadir(ByVal n As Long) As Long
    Añadir = n + 1 ' «más»
End Function
