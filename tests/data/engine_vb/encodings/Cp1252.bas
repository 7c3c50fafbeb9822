Attribute VB_Name = "Cp1252"
' Atenção: não está disponível (€ 10)
Public Sub Mostrar()
    MsgBox "Configuração concluída"
End Sub
